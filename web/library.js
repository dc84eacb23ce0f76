// The game's calls out to the page: thin wrappers that turn C strings into
// JavaScript ones and hand them to the page's script (web/page.js), which
// owns audio, tabs, sharing, boxes over the game and the saved files.
mergeInto(LibraryManager.library, {
  velmora_js_play_music: function (path, loop) { Module.page.playMusic(UTF8ToString(path), !!loop); },
  velmora_js_stop_music: function () { Module.page.stopMusic(); },
  velmora_js_music_volume: function (v) { Module.page.musicVolume(v); },
  velmora_js_play_effect: function (id, path, loop, pitch, pan, gain) {
    Module.page.playEffect(id, UTF8ToString(path), !!loop, pitch, pan, gain);
  },
  velmora_js_stop_effects: function () { Module.page.stopEffects(); },
  velmora_js_audio_pause: function (paused) { Module.page.audioPause(!!paused); },
  velmora_js_open_url: function (url) { Module.page.openUrl(UTF8ToString(url)); },
  velmora_js_show_picture: function (url) { Module.page.showPicture(UTF8ToString(url)); },
  velmora_js_share: function (path, name) { Module.page.share(UTF8ToString(path), UTF8ToString(name)); },
  velmora_js_overlay: function (title, message, review) {
    Module.page.overlay(UTF8ToString(title), UTF8ToString(message), !!review);
  },
  velmora_js_files_changed: function () { Module.page.filesChanged(); },
  velmora_js_held: function (held) { Module.page.held(!!held); },
});
