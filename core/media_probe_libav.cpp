// The probe read in this process with FFmpeg's library: the same demuxers as the encoder program,
// without the cost of starting it for every file.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

#include "core/cover_art.h"
#include "core/media_probe.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace core {
namespace {

using Clock = std::chrono::steady_clock;

// The library asks this while it waits on reads; a non-zero answer ends the read.
int deadlinePassed(void* deadline) {
  return Clock::now() >= *static_cast<const Clock::time_point*>(deadline) ? 1 : 0;
}

// Tags as the encoder program lists them: a language alone is not shown as tags.
bool hasTags(const AVDictionary* tags) {
  int count = av_dict_count(tags);
  return count > 0 && !(count == 1 && av_dict_get(tags, "language", nullptr, 0));
}

// A WAV of 16-bit samples declares its length and codec in its header, yet the library goes on
// to search up to 5 MB of its samples for another codec hidden in them: 30 to 50 ms a file,
// changing neither the duration nor whether it holds sound. The library's smallest reading budget
// ends that search at once.
constexpr std::int64_t kLeastProbeBytes = 32;

bool isPlainWave(const AVFormatContext& context) {
  if (std::string_view(context.iformat->name) != "wav" || context.nb_streams == 0) return false;
  for (unsigned i = 0; i < context.nb_streams; ++i) {
    if (context.streams[i]->codecpar->codec_id != AV_CODEC_ID_PCM_S16LE) return false;
  }
  return true;
}

// The tags output names are made of, by lower-case key: the library spells a key as the file
// does ("ARTIST" in a Vorbis comment).
SourceTags namingTags(const AVDictionary* tags) {
  SourceTags found;
  const AVDictionaryEntry* entry = nullptr;
  while ((entry = av_dict_get(tags, "", entry, AV_DICT_IGNORE_SUFFIX))) {
    std::string key = entry->key;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (isNamingTag(key)) found.emplace(std::move(key), entry->value);
  }
  return found;
}

std::string errorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

struct InputCloser {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

class LibavMediaProber : public MediaProber {
 public:
  explicit LibavMediaProber(std::chrono::milliseconds timeLimit) : timeLimit_(timeLimit) {
    // The library would otherwise write its complaints about odd files to the terminal.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
  }

  MediaProbe probe(const std::string& path) const override {
    MediaProbe result;
    if (auto reason = unprobeableReason(path)) {
      result.failureReason = *reason;
      return result;
    }
    Clock::time_point deadline = Clock::now() + timeLimit_;
    AVFormatContext* context = avformat_alloc_context();
    if (!context) {
      result.failureReason = path + ": " + errorText(AVERROR(ENOMEM));
      return result;
    }
    context->interrupt_callback = {&deadlinePassed, &deadline};
    // "file:" keeps a name with a colon in it from being taken for a protocol.
    std::string url = "file:" + path;
    int opened = avformat_open_input(&context, url.c_str(), nullptr, nullptr);
    if (opened < 0) {  // the library has freed the context
      result.failureReason = failure(path, opened);
      return result;
    }
    std::unique_ptr<AVFormatContext, InputCloser> input(context);
    if (isPlainWave(*context)) context->probesize = kLeastProbeBytes;
    int found = avformat_find_stream_info(context, nullptr);
    // Like the encoder program, go on with what was found unless nothing was.
    if (found < 0 && (found == AVERROR_EXIT || context->nb_streams == 0)) {
      result.failureReason =
          found == AVERROR_EXIT ? failure(path, found) : path + ": could not find codec parameters";
      return result;
    }
    if (context->duration != AV_NOPTS_VALUE && context->duration >= 0)
      result.durationSeconds = static_cast<double>(context->duration) / AV_TIME_BASE;
    const AVStream* firstAudio = nullptr;
    for (unsigned i = 0; i < context->nb_streams && !firstAudio; ++i) {
      if (context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
        firstAudio = context->streams[i];
    }
    result.hasAudio = firstAudio != nullptr;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
      const AVStream& stream = *context->streams[i];
      const AVCodecID codec = stream.codecpar->codec_id;
      if ((stream.disposition & AV_DISPOSITION_ATTACHED_PIC) &&
          (codec == AV_CODEC_ID_PNG || codec == AV_CODEC_ID_MJPEG)) {
        const bool oversize =
            static_cast<std::uint64_t>(stream.attached_pic.size) > kCoverByteLimit;
        (oversize ? result.oversizeCoverStreams : result.coverStreams)
            .push_back(static_cast<int>(i));
      }
    }
    result.tagsOnStream =
        firstAudio && !hasTags(context->metadata) && hasTags(firstAudio->metadata);
    result.tags = namingTags(result.tagsOnStream ? firstAudio->metadata : context->metadata);
    return result;
  }

 private:
  std::string failure(const std::string& path, int error) const {
    if (error == AVERROR_EXIT) {
      auto limit = timeLimit_.count() % 1000 == 0 ? std::to_string(timeLimit_.count() / 1000) + " s"
                                                  : std::to_string(timeLimit_.count()) + " ms";
      return path + ": no answer within " + limit + " (a stalled drive or network share?)";
    }
    return path + ": " + errorText(error);
  }

  std::chrono::milliseconds timeLimit_;
};

}  // namespace

std::unique_ptr<MediaProber> makeLibavMediaProber(std::chrono::milliseconds timeLimit) {
  return std::make_unique<LibavMediaProber>(timeLimit);
}

}  // namespace core
