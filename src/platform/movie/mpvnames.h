#pragma once

// Every libmpv option, property, command and value name Reelview uses, in one place, so a typo
// is a compile error rather than a silently ignored string.
namespace Platform::MpvNames {

// Options set once before the core is initialised.
namespace Option {
inline constexpr const char *config = "config";
inline constexpr const char *terminal = "terminal";
inline constexpr const char *inputDefaultBindings = "input-default-bindings";
inline constexpr const char *inputVoKeyboard = "input-vo-keyboard";
inline constexpr const char *osc = "osc";
inline constexpr const char *osdLevel = "osd-level";
inline constexpr const char *loadScripts = "load-scripts";
inline constexpr const char *loadStatsOverlay = "load-stats-overlay";
inline constexpr const char *loadOsdConsole = "load-osd-console";
inline constexpr const char *loadAutoProfiles = "load-auto-profiles";
inline constexpr const char *ytdl = "ytdl";
inline constexpr const char *loadUnsafePlaylists = "load-unsafe-playlists";
inline constexpr const char *resumePlayback = "resume-playback";
inline constexpr const char *subAuto = "sub-auto";
inline constexpr const char *audioFileAuto = "audio-file-auto";
inline constexpr const char *audioDisplay = "audio-display";
inline constexpr const char *audioFallbackToNull = "audio-fallback-to-null";
inline constexpr const char *audioClient = "audio-client-name";
inline constexpr const char *pause = "pause";
inline constexpr const char *keepOpen = "keep-open";
inline constexpr const char *keepOpenPause = "keep-open-pause";
inline constexpr const char *idle = "idle";
inline constexpr const char *vo = "vo";
inline constexpr const char *ao = "ao";
inline constexpr const char *hwdec = "hwdec";
inline constexpr const char *gpuHwdecInterop = "gpu-hwdec-interop";
inline constexpr const char *keepaspect = "keepaspect";
inline constexpr const char *background = "background";
inline constexpr const char *hrSeek = "hr-seek";
inline constexpr const char *cache = "cache";
inline constexpr const char *vdQueueEnable = "vd-queue-enable";
inline constexpr const char *vdQueueMaxBytes = "vd-queue-max-bytes";
inline constexpr const char *vdQueueMaxSamples = "vd-queue-max-samples";
inline constexpr const char *accessReferences = "access-references";
inline constexpr const char *demuxerForceRetryOnEof = "demuxer-force-retry-on-eof";
} // namespace Option

// Runtime properties.
namespace Property {
inline constexpr const char *pause = "pause";
inline constexpr const char *speed = "speed";
inline constexpr const char *playDir = "play-dir";
inline constexpr const char *volume = "volume";
inline constexpr const char *timePos = "time-pos";
inline constexpr const char *duration = "duration";
inline constexpr const char *eofReached = "eof-reached";
inline constexpr const char *containerFps = "container-fps";
inline constexpr const char *vid = "vid";
inline constexpr const char *vo = "vo";
inline constexpr const char *currentDemuxer = "current-demuxer";
// The display rotation the file gives the playing video track, clockwise degrees.
inline constexpr const char *trackRotation = "current-tracks/video/demux-rotation";
// Options that also work as properties while the core runs.
inline constexpr const char *vdQueueEnable = "vd-queue-enable";
inline constexpr const char *videoRotate = "video-rotate";
inline constexpr const char *vdQueueMaxSamples = "vd-queue-max-samples";
} // namespace Property

// Sub-properties of video-params: the decoder's picture with its pixel aspect applied.
namespace VideoParam {
inline constexpr const char *displayWidth = "video-params/dw";
inline constexpr const char *displayHeight = "video-params/dh";
inline constexpr const char *rotate = "video-params/rotate";
} // namespace VideoParam

namespace Command {
inline constexpr const char *loadfile = "loadfile";
inline constexpr const char *seek = "seek";
inline constexpr const char *frameStep = "frame-step";
inline constexpr const char *frameBackStep = "frame-back-step";
inline constexpr const char *stop = "stop";
} // namespace Command

namespace Value {
inline constexpr const char *yes = "yes";
inline constexpr const char *no = "no";
inline constexpr const char *null = "null";
inline constexpr const char *libmpv = "libmpv";
inline constexpr const char *forward = "forward";
inline constexpr const char *backward = "backward";
inline constexpr const char *absoluteKeyframes = "absolute+keyframes";
inline constexpr const char *absoluteExact = "absolute+exact";
inline constexpr const char *relativeExact = "relative+exact";
inline constexpr const char *absolutePercentExact = "absolute-percent+exact";
inline constexpr const char *black = "#000000";
// The audio outputs a Linux desktop's sound comes through, in libmpv's own order: its sound
// servers, the devices, JACK. bench/playback.sh gives mpv the same list.
inline constexpr const char *desktopAudioOutputs = "pipewire,pulse,alsa,jack";
inline constexpr const char *logLevel = "warn";
// Pictures the decoder may queue ahead: held forward and paused, libmpv's default backward.
inline constexpr const char *decoderQueueHeld = "2";
inline constexpr const char *decoderQueueBackward = "50";
// The demuxers that read the one file they are given: FFmpeg's and mpv's Matroska reader.
inline constexpr const char *lavfDemuxer = "lavf";
inline constexpr const char *matroskaDemuxer = "mkv";
// What libmpv logs when it gives backward play of a file up.
inline constexpr const char *backwardDemuxingDisabled = "Disabling backward demuxing";
} // namespace Value

} // namespace Platform::MpvNames
