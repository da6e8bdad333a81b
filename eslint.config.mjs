// Lint rules for the JavaScript the C++ calls (Emscripten libraries beside their C++ files): the
// browser's globals, the runtime's heap views and string helpers, and the C functions the pages call.
// ESLint comes with the browser tests' packages (tests/web/node_modules); tests/web/run.sh runs it.
import js from './tests/web/node_modules/@eslint/js/src/index.js';
import globals from './tests/web/node_modules/globals/index.js';

const runtime = Object.fromEntries(
  ['Module', 'DD_OP', 'mergeInto', 'LibraryManager', 'HEAPU8', 'HEAP32', 'HEAPU32', 'HEAPF32', 'UTF8ToString',
    'lengthBytesUTF8', 'stringToUTF8', '_malloc', '_free', '_dd_input_box_closed', '_dd_input_box_text',
    '_dd_input_key', '_dd_input_pointer', '_dd_input_wake', '_dd_probe_element_center',
    '_dd_probe_repaint_whole', '_dd_probe_repaint_flat', '_dd_probe_set_pref', '_dd_probe_add_pref', '_dd_probe_get_pref',
    '_dd_storage_flush', '_dd_storage_locked'].map((n) => [n, 'readonly']));

export default [
  {
    files: ['src/platform/web/*.js', 'src/app/web/*.js'],
    ...js.configs.recommended,
    languageOptions: {ecmaVersion: 2022, sourceType: 'script', globals: {...globals.browser, ...runtime}},
    rules: {...js.configs.recommended.rules, 'no-unused-vars': ['error', {args: 'none'}]},
  },
];
