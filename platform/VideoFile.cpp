#include "platform/VideoFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace Platform {

namespace {

// A picture close to the screen's (the show's hard edges and glows suffer
// first), encoded fast enough to keep up with the renderer on two cores.
// The encoder shares the cores with the show's software rendering, so its
// CPU time is the video's pace: "ultrafast" takes a third of "veryfast"'s
// (3 against 10 ms a 720p frame of the show) and, at the same quality
// setting, comes closer to the rendered pictures (45 to 47 dB against 41
// to 42), for files 2 to 3 times as large.
constexpr const char* x264_preset = "ultrafast";
constexpr const char* x264_quality = "18";  // x264's constant rate factor: lower is better
constexpr std::int64_t audio_bit_rate = 192000;
constexpr int key_frame_seconds = 2;  // a player can seek to any two-second step

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace

struct VideoFile::Codecs {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* video_stream = nullptr;
  AVStream* audio_stream = nullptr;
  SwsContext* scaler = nullptr;
  int scaled_width = 0, scaled_height = 0;  // the source size and order the scaler was made for
  AVPixelFormat scaled_format = AV_PIX_FMT_NONE;
  AVFrame* picture = nullptr;
  AVFrame* sound = nullptr;
  AVPacket* packet = nullptr;
  std::vector<std::vector<float>> pending;  // per channel: samples not yet encoded
  std::int64_t samples_encoded = 0;

  ~Codecs() {
    sws_freeContext(scaler);
    av_frame_free(&picture);
    av_frame_free(&sound);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format) {
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Sends a frame (null: drain) and writes every packet the encoder has ready.
  int Encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
    int rc = avcodec_send_frame(codec, frame);
    while (rc >= 0) {
      rc = avcodec_receive_packet(codec, packet);
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return format->pb->error;
      if (rc < 0) break;
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      rc = av_interleaved_write_frame(format, packet);
    }
    return rc;
  }

  // Encodes the first `count` pending samples of each channel.
  int EncodeSound(int count) {
    int rc = av_frame_make_writable(sound);
    if (rc < 0) return rc;
    sound->nb_samples = count;
    for (std::size_t ch = 0; ch < pending.size(); ++ch) {
      std::memcpy(sound->data[ch], pending[ch].data(), static_cast<std::size_t>(count) * sizeof(float));
      pending[ch].erase(pending[ch].begin(), pending[ch].begin() + count);
    }
    sound->pts = samples_encoded;
    samples_encoded += count;
    return Encode(audio, audio_stream, sound);
  }
};

VideoFile::VideoFile(std::string path_, const VideoSettings& settings_)
    : path(std::move(path_)), part(path), settings(settings_), codecs(std::make_unique<Codecs>()) {
  Codecs& c = *codecs;
  // Every failure comes back as a code and is told in one line of ours.
  av_log_set_level(AV_LOG_QUIET);
  auto refuse = [this](const std::string& reason) {
    Fail(reason);
    Discard();
    throw std::runtime_error(error);
  };
  if (std::filesystem::is_directory(path)) refuse("it is a folder");
  if (!part.Ok()) refuse(part.Error());
  const std::string& temporary_path = part.Path();

  const AVOutputFormat* container = av_guess_format(nullptr, path.c_str(), nullptr);
  if (!container) refuse("no container is known for its extension");
  // The container writes to the temporary name, and reads it back from there
  // when it moves its index to the front.
  int rc = avformat_alloc_output_context2(&c.format, container, nullptr, temporary_path.c_str());
  if (rc < 0) refuse(AvError(rc));

  // Pictures: H.264 in 4:2:0, BT.709 as high definition is expected to be.
  const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
  if (!h264) h264 = avcodec_find_encoder(AV_CODEC_ID_H264);
  if (!h264) refuse("this machine's libavcodec has no H.264 encoder");
  c.video = avcodec_alloc_context3(h264);
  c.video->width = settings.width;
  c.video->height = settings.height;
  c.video->time_base = AVRational{1, settings.frames_per_second};
  c.video->framerate = AVRational{settings.frames_per_second, 1};
  c.video->pix_fmt = AV_PIX_FMT_YUV420P;
  c.video->gop_size = settings.frames_per_second * key_frame_seconds;
  c.video->color_range = AVCOL_RANGE_MPEG;
  c.video->colorspace = AVCOL_SPC_BT709;
  c.video->color_primaries = AVCOL_PRI_BT709;
  c.video->color_trc = AVCOL_TRC_BT709;
  if (container->flags & AVFMT_GLOBALHEADER) c.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* video_options = nullptr;
  av_dict_set(&video_options, "preset", x264_preset, 0);
  av_dict_set(&video_options, "crf", x264_quality, 0);
  rc = avcodec_open2(c.video, h264, &video_options);
  av_dict_free(&video_options);
  if (rc < 0) refuse("the H.264 encoder refused to open: " + AvError(rc));
  c.video_stream = avformat_new_stream(c.format, nullptr);
  avcodec_parameters_from_context(c.video_stream->codecpar, c.video);
  c.video_stream->time_base = c.video->time_base;
  c.video_stream->avg_frame_rate = c.video->framerate;
  c.picture = av_frame_alloc();
  c.picture->format = c.video->pix_fmt;
  c.picture->width = settings.width;
  c.picture->height = settings.height;
  c.picture->color_range = c.video->color_range;
  c.picture->colorspace = c.video->colorspace;
  if ((rc = av_frame_get_buffer(c.picture, 0)) < 0) refuse(AvError(rc));

  // Sound: AAC from float planes, one encoder frame at a time.
  if (settings.audio_channels > 0) {
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!aac) refuse("this machine's libavcodec has no AAC encoder");
    c.audio = avcodec_alloc_context3(aac);
    c.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c.audio->sample_rate = settings.audio_rate;
    av_channel_layout_default(&c.audio->ch_layout, settings.audio_channels);
    c.audio->bit_rate = audio_bit_rate;
    c.audio->time_base = AVRational{1, settings.audio_rate};
    if (container->flags & AVFMT_GLOBALHEADER) c.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((rc = avcodec_open2(c.audio, aac, nullptr)) < 0) refuse("the AAC encoder refused to open: " + AvError(rc));
    c.audio_stream = avformat_new_stream(c.format, nullptr);
    avcodec_parameters_from_context(c.audio_stream->codecpar, c.audio);
    c.audio_stream->time_base = c.audio->time_base;
    c.sound = av_frame_alloc();
    c.sound->format = c.audio->sample_fmt;
    c.sound->sample_rate = c.audio->sample_rate;
    av_channel_layout_copy(&c.sound->ch_layout, &c.audio->ch_layout);
    c.sound->nb_samples = c.audio->frame_size;
    if ((rc = av_frame_get_buffer(c.sound, 0)) < 0) refuse(AvError(rc));
    c.pending.resize(static_cast<std::size_t>(settings.audio_channels));
  }
  c.packet = av_packet_alloc();

  if ((rc = avio_open(&c.format->pb, temporary_path.c_str(), AVIO_FLAG_WRITE)) < 0) refuse(AvError(rc));
  AVDictionary* muxer_options = nullptr;
  // An MP4's index goes to the front at the end, so a player can start before the whole file is there.
  if (std::strcmp(container->name, "mp4") == 0) av_dict_set(&muxer_options, "movflags", "+faststart", 0);
  rc = avformat_write_header(c.format, &muxer_options);
  av_dict_free(&muxer_options);
  if (rc < 0) refuse(AvError(rc));
}

VideoFile::~VideoFile() {
  if (!is_closed) Discard();
}

bool VideoFile::Fail(const std::string& reason) {
  if (error.empty()) error = path + ": cannot write the video: " + reason;
  return false;
}

bool VideoFile::Fail(int av_error) { return Fail(AvError(av_error)); }

void VideoFile::Discard() {
  is_closed = true;
  codecs.reset();  // closes the temporary file
  part.Discard();
}

bool VideoFile::AddFrame(const std::uint8_t* pixels, int width, int height, std::int64_t number, PixelOrder order) {
  if (!error.empty() || is_closed) return false;
  Codecs& c = *codecs;
  const AVPixelFormat format = order == PixelOrder::bgra ? AV_PIX_FMT_BGRA : AV_PIX_FMT_RGBA;
  if (!c.scaler || width != c.scaled_width || height != c.scaled_height || format != c.scaled_format) {
    c.scaler = sws_getCachedContext(c.scaler, width, height, format, settings.width, settings.height,
                                    AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!c.scaler) return Fail("cannot convert a picture of " + std::to_string(width) + " x " + std::to_string(height));
    // Full-range RGB in, BT.709 at video range out, as the stream is tagged.
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(c.scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    c.scaled_width = width;
    c.scaled_height = height;
    c.scaled_format = format;
  }
  int rc = av_frame_make_writable(c.picture);
  if (rc < 0) return Fail(rc);
  // Rows bottom first: start at the top row and step back through memory.
  const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(width) * 4;
  const std::uint8_t* top[1] = {pixels + row * (height - 1)};
  const int stride[1] = {-static_cast<int>(row)};
  sws_scale(c.scaler, top, stride, 0, height, c.picture->data, c.picture->linesize);
  c.picture->pts = number;
  rc = c.Encode(c.video, c.video_stream, c.picture);
  return rc < 0 ? Fail(rc) : true;
}

bool VideoFile::AddSamples(const std::int16_t* samples, std::size_t frames) {
  if (!error.empty() || is_closed) return false;
  Codecs& c = *codecs;
  if (!c.audio) return true;
  const std::size_t channels = c.pending.size();
  for (std::size_t ch = 0; ch < channels; ++ch) {
    std::vector<float>& plane = c.pending[ch];
    plane.reserve(plane.size() + frames);
    for (std::size_t i = 0; i < frames; ++i) plane.push_back(static_cast<float>(samples[i * channels + ch]) / 32768.0f);
  }
  while (c.pending[0].size() >= static_cast<std::size_t>(c.audio->frame_size))
    if (int rc = c.EncodeSound(c.audio->frame_size); rc < 0) return Fail(rc);
  return true;
}

bool VideoFile::Close() {
  if (is_closed) return error.empty();
  Codecs& c = *codecs;
  int rc = 0;
  if (error.empty() && c.audio && !c.pending[0].empty()) rc = c.EncodeSound(static_cast<int>(c.pending[0].size()));
  if (rc >= 0 && error.empty()) rc = c.Encode(c.video, c.video_stream, nullptr);
  if (rc >= 0 && error.empty() && c.audio) rc = c.Encode(c.audio, c.audio_stream, nullptr);
  if (rc >= 0 && error.empty()) rc = av_write_trailer(c.format);
  if (rc >= 0 && error.empty()) rc = avio_closep(&c.format->pb);
  if (rc < 0) Fail(rc);
  if (error.empty() && !part.Commit()) Fail(part.Error());
  if (!error.empty()) {
    Discard();
    return false;
  }
  codecs.reset();
  is_closed = true;
  return true;
}

}  // namespace Platform
