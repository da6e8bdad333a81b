// The debug log and event trace fan-out, and the recording Java bridge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/JavaBridge.h"
#include "platform/Log.h"
#include "platform/Trace.h"
#include "platform/headless/RecordingJavaBridge.h"

TEST(Trace, EmitsStampFirstThenFieldsToEverySinkUntilRemoved) {
    // Sinks are shared by the whole process, so another one may already be attached; the end of
    // the test compares with this state instead of expecting false.
    const bool before = platform::Trace::Enabled();
    std::vector<std::string> a, b;
    int ida = platform::Trace::AddSink([&](const std::string& line) { a.push_back(line); });
    int idb = platform::Trace::AddSink([&](const std::string& line) { b.push_back(line); });
    EXPECT_TRUE(platform::Trace::Enabled());
    // A fixed stamp makes the whole line predictable: 1.5, 2.25 and 90 come out as "t", "rt" and
    // "f".
    platform::Trace::SetStampSource([] { return platform::Trace::Stamp{1.5, 2.25, 90}; });

    platform::Trace::Emit("pick", {{"racer", 0}, {"label", std::string("Bear\xff")}});
    // Removed between the two events, so the first sink ends with one line and the second with
    // two. Both lambdas hold references to local vectors and must be gone before the test returns.
    platform::Trace::RemoveSink(ida);
    platform::Trace::Emit("scene", {{"name", "Loading"}});
    platform::Trace::RemoveSink(idb);
    platform::Trace::SetStampSource(nullptr);
    EXPECT_EQ(platform::Trace::Enabled(), before);

    ASSERT_EQ(a.size(), 1u);
    // Fields come out in key order, label before racer, though given the other way round. The lone
    // byte 0xff is not valid UTF-8 and becomes U+FFFD, the bytes ef bf bd.
    EXPECT_EQ(a[0],
              "{\"ev\":\"pick\",\"t\":1.5,\"rt\":2.25,\"f\":90,\"label\":\"Bear\xef\xbf\xbd\",\"racer\":0}");
    EXPECT_EQ(b.size(), 2u);
    EXPECT_EQ(b[1], "{\"ev\":\"scene\",\"t\":1.5,\"rt\":2.25,\"f\":90,\"name\":\"Loading\"}");
}

TEST(Log, SendsEachLineToTheSinksThatAreAdded) {
    platform::Log::SetQuietStderr(true);
    std::vector<std::string> lines;
    int id = platform::Log::AddSink([&](std::string_view line) { lines.emplace_back(line); });
    platform::Log::Write("pseudo1 : Zed");
    // A quoted folder name with a newline in it does not split the line.
    platform::Log::Write("Cannot save in /tmp/a\nb\x1b (full)");
    platform::Log::RemoveSink(id);
    // Written after the sink is removed, so it must be absent from the lines below.
    platform::Log::Write("DISPLAY RESULTS");
    EXPECT_EQ(lines, (std::vector<std::string>{"pseudo1 : Zed", "Cannot save in /tmp/a\\nb\\x1b (full)"}));
}

TEST(RecordingJavaBridge, RecordsCallsAsTextAndFailsOnRequest) {
    platform::RecordingJavaBridge bridge;
    auto cls = bridge.FindClass("com.example.Player");
    auto activity = bridge.GetStaticObjectField(cls, "currentActivity");
    auto vibrator = bridge.CallObjectMethod(activity, "getSystemService", "vibrator");
    EXPECT_NE(cls, 0);
    EXPECT_NE(vibrator, activity);
    bridge.CallVoidMethod(vibrator, "cancel");
    bridge.CallVoidMethod(vibrator, "vibrate", int64_t{75});
    bridge.CallVoidMethod(vibrator, "vibrate", std::vector<int64_t>{0, 100, 50}, -1);
    // Void calls are recorded by method name alone, the others with the kind of call in front; the
    // object handles appear in neither.
    EXPECT_EQ(bridge.calls, (std::vector<std::string>{"FindClass(com.example.Player)",
                                                      "GetStaticObjectField(currentActivity)",
                                                      "CallObjectMethod(getSystemService,vibrator)",
                                                      "cancel()", "vibrate(75)", "vibrate([0,100,50],-1)"}));
    bridge.failAll = true;
    EXPECT_THROW(bridge.CallVoidMethod(vibrator, "vibrate", int64_t{75}), platform::JavaBridgeError);
    // The refused call threw without being recorded, so the count stays at six.
    EXPECT_EQ(bridge.calls.size(), 6u);
}
