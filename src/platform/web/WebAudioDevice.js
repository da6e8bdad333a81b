// The page's audio: Web Audio clips decoded in the browser and played on demand, called from
// WebAudioDevice.cpp (linked with --js-library).
mergeInto(LibraryManager.library, {
  dd_audio_install: function () {
    const dd = Module.dd;
    dd.clips = [];
    dd.audio = null;
    dd.streaming = false;
    // Decodes a fetched clip with the running context, else with an offline one (no gesture needed);
    // without either it waits for the context the first gesture makes.
    dd.decodeClip = function (clip) {
      if (dd.decoder === undefined) {
        const OAC = window.OfflineAudioContext || window.webkitOfflineAudioContext;
        try {
          dd.decoder = OAC ? new OAC(1, 1, 48000) : null;
        } catch {
          dd.decoder = null;
        }
      }
      const ctx = dd.audio || dd.decoder;
      if (!ctx) {
        clip.state = 'fetched';
        return;
      }
      const bytes = clip.bytes;
      clip.bytes = null;
      clip.state = 'decoding';
      new Promise(function (ok, no) {
        const p = ctx.decodeAudioData(bytes, ok, no);
        if (p && p.then) p.then(ok, no);
      }).then(
        function (buffer) {
          clip.buffer = buffer;
          clip.state = 'ready';
        },
        function (e) {
          clip.state = 'undecodable';
          console.warn('cannot decode the sound clip ' + clip.url + ': ' + e);
        },
      );
    };
    dd.fetchClip = function (clip) {
      clip.state = 'loading';
      fetch(clip.url)
        .then(function (r) {
          if (!r.ok) throw new Error('HTTP ' + r.status);
          return r.arrayBuffer();
        })
        .then(function (bytes) {
          clip.bytes = bytes;
          dd.decodeClip(clip);
        })
        .catch(function (e) {
          clip.state = 'failed';
          console.warn('cannot fetch the sound clip ' + clip.url + ': ' + e);
        });
    };
    // Sound waits for the first frame: the program and its data have the connection to themselves.
    (function waitForFirstFrame() {
      if (!dd.firstFrameMs) {
        requestAnimationFrame(waitForFirstFrame);
        return;
      }
      dd.streaming = true;
      for (const clip of dd.clips) if (clip.url && clip.state === 'waiting') dd.fetchClip(clip);
    })();
    // Called from the page's gesture handlers: the context starts (and is made, if it could not be at
    // start) inside the first one.
    // A new audio context, or null where the browser has none or will not make one.
    function makeContext() {
      const AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return null;
      try {
        return new AC();
      } catch {
        return null;
      }
    }
    dd.unlockAudio = function () {
      if (!dd.audio) {
        dd.audio = makeContext();
        if (!dd.audio) {
          dd.unlockAudio = function () {};
          return;
        }
        for (const clip of dd.clips) if (clip.state === 'fetched') dd.decodeClip(clip);
      }
      if (dd.audio.state !== 'running' && !dd.audioHeld) dd.audio.resume().catch(function () {});
      dd.audioUnlocked = true;
    };
    // The context is made now, before the first frame, where starting the browser's audio (tens of
    // milliseconds, the first time) holds up no animation and no tap; it waits, suspended, for the first
    // gesture to resume it (a browser that lets it run at once would keep its audio thread busy with
    // silence until then). A browser that will not make one yet makes it in that gesture.
    dd.audio = makeContext();
    if (dd.audio && dd.audio.state === 'running') dd.audio.suspend().catch(function () {});
    dd.startClip = function (clip, volume) {
      const ctx = dd.audio;
      const source = ctx.createBufferSource();
      source.buffer = clip.buffer;
      const gain = ctx.createGain();
      gain.gain.value = volume;
      source.connect(gain);
      gain.connect(ctx.destination);
      source.start();
      clip.plays++;
    };
  },

  dd_audio_stream: function (key, url) {
    const dd = Module.dd;
    const clip = {
      key: UTF8ToString(key),
      url: UTF8ToString(url),
      state: 'waiting',
      bytes: null,
      buffer: null,
      plays: 0,
    };
    dd.clips.push(clip);
    if (dd.streaming) dd.fetchClip(clip);
    return dd.clips.length - 1;
  },

  dd_audio_load: function (key, bytes, length) {
    const dd = Module.dd;
    const clip = {
      key: UTF8ToString(key),
      url: null,
      state: 'fetched',
      bytes: HEAPU8.slice(bytes, bytes + length).buffer,
      buffer: null,
      plays: 0,
    };
    dd.clips.push(clip);
    dd.decodeClip(clip);
    return dd.clips.length - 1;
  },

  dd_audio_pause: function (on) {
    const dd = Module.dd,
      ctx = dd.audio;
    dd.audioHeld = !!on;
    if (!ctx) return;
    // The context holds every sound where it is; it runs again only once a gesture has let it run.
    if (on && ctx.state === 'running') ctx.suspend().catch(function () {});
    if (!on && dd.audioUnlocked && ctx.state !== 'running') ctx.resume().catch(function () {});
  },

  dd_audio_play: function (id, volume) {
    const dd = Module.dd,
      ctx = dd.audio,
      clip = dd.clips[id];
    if (!clip) return;
    if (clip.state === 'failed' && dd.streaming) dd.fetchClip(clip);
    if (!ctx || ctx.state !== 'running') return;
    if (clip.buffer) dd.startClip(clip, volume);
  },
});
