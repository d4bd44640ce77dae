// The conversion in this process, with FFmpeg's libraries, made to give what a run of ffmpeg with
// the same arguments gives: the same stream choice, filter graph, encoder settings, tags and
// pictures, so that the encoded packets are the same. Its messages follow ffmpeg's, for the same
// readers of its output.
#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/loudness.h"
#include "core/loudness_meter.h"
#include "core/transcode.h"
#include "core/transcode_request.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/version.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/bprint.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

namespace core {
namespace {

using Print = std::function<void(std::string_view text)>;

// A job's end with ffmpeg's message for it.
struct JobFailure {
  // Carries no closing newline: transcodeInProcess adds one when it prints the message. Some
  // messages hold newlines inside.
  std::string message;
};

// Ends the job from any depth: the exception unwinds through the Transcoder, whose members free
// what they own, and is caught in transcodeInProcess. A std::bad_alloc is not a JobFailure and
// passes on to that function's caller.
[[noreturn]] void fail(std::string message) {
  throw JobFailure{std::move(message)};
}

// A code the library has no text for still gives a generic message, so the result can go straight
// into a failure.
std::string errorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The libraries' messages go where ffmpeg's would, at ffmpeg's level, while a job runs.
thread_local const Print* jobPrint = nullptr;

// The callback is set for the whole process but jobPrint belongs to one thread, so a thread
// without a job of its own, a library's worker thread included, falls back to FFmpeg's default
// output.
void printLibraryMessage(void* object, int level, const char* format, va_list arguments) {
  if (!jobPrint) {
    av_log_default_callback(object, level, format, arguments);
    return;
  }
  // A higher level is more talkative, so this drops the verbose and debug messages and keeps info,
  // warnings and errors.
  if (level > AV_LOG_INFO) return;
  // Remembers between calls whether the last piece ended its line. The libraries may send one line
  // in several pieces, and the prefix naming the sender belongs at its start alone.
  static thread_local int printPrefix = 1;
  // A longer message is cut to fit, with room for the closing zero.
  char line[4096];
  av_log_format_line2(object, level, format, arguments, line, sizeof line, &printPrefix);
  (*jobPrint)(line);
}

class LibraryMessagesToJob {
 public:
  // Keeps the address of print, not a copy, so print must outlive this object. The former pointer
  // is saved so that a nested use on the same thread gives the outer job its messages back.
  explicit LibraryMessagesToJob(const Print& print) : previous_(jobPrint) {
    av_log_set_callback(printLibraryMessage);
    jobPrint = &print;
  }
  // The callback itself stays installed. Once jobPrint is null again it hands the messages to the
  // default one.
  ~LibraryMessagesToJob() { jobPrint = previous_; }
  LibraryMessagesToJob(const LibraryMessagesToJob&) = delete;
  LibraryMessagesToJob& operator=(const LibraryMessagesToJob&) = delete;

 private:
  const Print* previous_;
};

// Like the other deleters here, this takes the pointer by value because the library wants an
// address to set to null, and the local copy serves for that.
struct InputCloser {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
// Freeing an output context does not close its file, so the file is closed first. After a finished
// job pb is already null, and this matters for a job that failed midway.
struct OutputCloser {
  void operator()(AVFormatContext* context) const {
    if (context->pb) avio_closep(&context->pb);
    avformat_free_context(context);
  }
};
struct CodecFreer {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct GraphFreer {
  void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
struct FrameFreer {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct InOutFreer {
  void operator()(AVFilterInOut* list) const { avfilter_inout_free(&list); }
};

using InputFile = std::unique_ptr<AVFormatContext, InputCloser>;
using CodecContext = std::unique_ptr<AVCodecContext, CodecFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;

// An owned dictionary of options, handed to a library call that takes what it knows.
class Options {
 public:
  // With flags of 0 a key given twice keeps its last value: b=128k followed by b=192k leaves 192k.
  // The dictionary holds its own copies of the strings.
  explicit Options(const std::vector<std::pair<std::string, std::string>>& entries) {
    for (const auto& [key, value] : entries)
      av_dict_set(&dictionary_, key.c_str(), value.c_str(), 0);
  }
  ~Options() { av_dict_free(&dictionary_); }
  Options(const Options&) = delete;
  Options& operator=(const Options&) = delete;
  // The library call replaces the dictionary with one of the entries it did not recognise, hence
  // the pointer to the pointer. requireAllTaken makes sense after such a call, not before it.
  AVDictionary** address() { return &dictionary_; }
  // As ffmpeg, an option nobody took is an error.
  void requireAllTaken() const {
    // An empty key with the suffix ignored matches whichever entry comes first, so this finds out
    // whether anything is left and names it.
    if (const AVDictionaryEntry* left =
            av_dict_get(dictionary_, "", nullptr, AV_DICT_IGNORE_SUFFIX))
      fail(std::string("Option ") + left->key + " not found.");
  }

 private:
  AVDictionary* dictionary_ = nullptr;
};

Frame newFrame() {
  Frame frame(av_frame_alloc());
  if (!frame) throw std::bad_alloc();
  return frame;
}

Packet newPacket() {
  Packet packet(av_packet_alloc());
  if (!packet) throw std::bad_alloc();
  return packet;
}

// A null reader leaves the format to be probed from the file's content.
InputFile openInput(const std::string& path, const AVInputFormat* reader) {
  AVFormatContext* opened = nullptr;
  int status = avformat_open_input(&opened, path.c_str(), reader, nullptr);
  if (status < 0) fail(path + ": " + errorText(status));
  // Ownership starts here because a failed open frees the context itself. From here on a failure
  // closes the input.
  InputFile input(opened);
  // Reads ahead to learn the codec parameters that the header alone may not give. The packets read
  // are kept, and av_read_frame returns them again later.
  if ((status = avformat_find_stream_info(input.get(), nullptr)) < 0)
    fail(path + ": could not find codec parameters");
  return input;
}

std::string describeLayout(const AVChannelLayout& layout) {
  char text[128] = {};
  av_channel_layout_describe(&layout, text, sizeof text);
  return text;
}

// ffmpeg's own pick without a map: most channels, a default stream first.
int automaticAudioStream(const AVFormatContext& input) {
  int best = -1;
  int bestScore = 0;
  for (unsigned i = 0; i < input.nb_streams; ++i) {
    const AVStream& stream = *input.streams[i];
    if (stream.codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
    // The weights rank the criteria so that a lower one cannot outvote a higher one at real
    // channel counts. A default stereo stream scores 5000002 and beats a 5.1 stream without the
    // flag, which scores 6; a stream that has already delivered packets gains 100000000 and beats
    // both.
    const int score = stream.codecpar->ch_layout.nb_channels +
                      100000000 * !!(stream.event_flags & AVSTREAM_EVENT_FLAG_NEW_PACKETS) +
                      5000000 * !!(stream.disposition & AV_DISPOSITION_DEFAULT);
    // A strict comparison, so of equal streams the first wins, and a stream with a score of 0 is
    // not chosen.
    if (score > bestScore) {
      bestScore = score;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// The stream that the specifier 0:a:0 means: an index among all of the input's streams, or -1
// without audio.
int firstAudioStream(const AVFormatContext& input) {
  for (unsigned i = 0; i < input.nb_streams; ++i) {
    if (input.streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) return static_cast<int>(i);
  }
  return -1;
}

// A graph that only passes or relabels frames: then the decoder's sample depth holds for the
// encoder.
bool graphIsMeta(const AVFilterGraph& graph) {
  for (unsigned i = 0; i < graph.nb_filters; ++i) {
    const AVFilterContext& filter = *graph.filters[i];
    // The graph's source counts as passing frames on although it is recognised by its name and not
    // by a flag; sinks are let through by having no outputs. One other filter without the metadata
    // flag makes the whole graph a changing one.
    const bool bufferSource =
        filter.nb_inputs == 0 && std::string_view(filter.filter->name) == "abuffer";
    if (!((filter.filter->flags & AVFILTER_FLAG_METADATA_ONLY) || filter.nb_outputs == 0 ||
          bufferSource))
      return false;
  }
  return true;
}

// ebur128's weights: the surround channels count 1.41, the LFE not at all.
std::vector<double> loudnessWeights(const AVChannelLayout& layout) {
  // Each constant is one bit, placed at the number of its AVChannel, which is what lets the loop
  // test a channel by shifting 1 by it.
  constexpr std::uint64_t kSurround = AV_CH_BACK_LEFT | AV_CH_BACK_CENTER | AV_CH_BACK_RIGHT |
                                      AV_CH_TOP_BACK_LEFT | AV_CH_TOP_BACK_CENTER |
                                      AV_CH_TOP_BACK_RIGHT | AV_CH_SIDE_LEFT | AV_CH_SIDE_RIGHT |
                                      AV_CH_SURROUND_DIRECT_LEFT | AV_CH_SURROUND_DIRECT_RIGHT;
  std::vector<double> weights;
  // One weight for each channel, in the order of the interleaved samples. For a 5.1 layout of FL
  // FR FC LFE BL BR the result is 1, 1, 1, 0, 1.41, 1.41.
  for (int i = 0; i < layout.nb_channels; ++i) {
    const AVChannel channel = av_channel_layout_channel_from_index(&layout, i);
    double weight = 1.0;
    // The range test in the second branch comes before the shift, since a shift by a negative
    // count or by 64 and more is undefined. A channel that is unknown or beyond the mask keeps the
    // weight 1.
    if (channel == AV_CHAN_LOW_FREQUENCY || channel == AV_CHAN_LOW_FREQUENCY_2) {
      weight = 0.0;
    } else if (channel >= 0 && channel < 64 && (kSurround & (std::uint64_t{1} << channel))) {
      weight = 1.41;
    }
    weights.push_back(weight);
  }
  return weights;
}

// Copies one channel at a time into out, which must already hold nb_samples times channels floats.
// Planar audio has a plane for each channel and is read with step 1; packed stereo has one plane,
// where channel 1 is read at 1, 3, 5 and so on.
template <typename Sample>
void interleave(const AVFrame& frame, bool planar, double scale, double offset, float* out) {
  const int channels = frame.ch_layout.nb_channels;
  for (int c = 0; c < channels; ++c) {
    // extended_data and not data, because data has room for eight planes and planar audio may have
    // more channels than that.
    const auto* samples = reinterpret_cast<const Sample*>(frame.extended_data[planar ? c : 0]);
    const int step = planar ? 1 : channels;
    const int first = planar ? 0 : c;
    for (int i = 0; i < frame.nb_samples; ++i) {
      // The arithmetic is done in double and narrowed at the end, so that wide integer samples
      // lose precision once and not at each step.
      out[static_cast<std::size_t>(i) * channels + c] =
          static_cast<float>((static_cast<double>(samples[first + i * step]) - offset) * scale);
    }
  }
}

// The frame's samples as interleaved floats, 1.0 at full scale.
void interleavedFloats(const AVFrame& frame, std::vector<float>& out) {
  const auto format = static_cast<AVSampleFormat>(frame.format);
  const bool planar = av_sample_fmt_is_planar(format);
  // Called with the same vector for frame after frame, this reuses its memory once it has grown to
  // the largest frame.
  out.resize(static_cast<std::size_t>(frame.nb_samples) * frame.ch_layout.nb_channels);
  // Planar and packed variants share a case, as planar has been noted above. Unsigned 8-bit audio
  // has its silence at 128, so 192 gives (192 - 128) / 128 = 0.5. For 16 bits, -32768 gives -1.0
  // and 32767 just under 1.0. Float samples beyond 1.0 are not clipped.
  switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
      interleave<std::uint8_t>(frame, planar, 1.0 / 128, 128, out.data());
      break;
    case AV_SAMPLE_FMT_S16:
      interleave<std::int16_t>(frame, planar, 1.0 / 32768, 0, out.data());
      break;
    case AV_SAMPLE_FMT_S32:
      interleave<std::int32_t>(frame, planar, 1.0 / 2147483648.0, 0, out.data());
      break;
    case AV_SAMPLE_FMT_S64:
      interleave<std::int64_t>(frame, planar, 1.0 / 9223372036854775808.0, 0, out.data());
      break;
    case AV_SAMPLE_FMT_FLT:
      interleave<float>(frame, planar, 1.0, 0, out.data());
      break;
    case AV_SAMPLE_FMT_DBL:
      interleave<double>(frame, planar, 1.0, 0, out.data());
      break;
    default:
      fail(std::string("the loudness of ") + av_get_sample_fmt_name(format) +
           " samples cannot be measured");
  }
}

// Gives hours, minutes, seconds and hundredths, the last cut off and not rounded: 3725340000
// microseconds become 01:02:05.34. The sign is taken off first so that the divisions work on a
// positive number.
std::string timeText(std::int64_t microseconds) {
  const std::int64_t magnitude = microseconds < 0 ? -microseconds : microseconds;
  std::int64_t seconds = magnitude / AV_TIME_BASE;
  const std::int64_t rest = magnitude % AV_TIME_BASE;
  std::int64_t minutes = seconds / 60;
  seconds %= 60;
  const std::int64_t hours = minutes / 60;
  minutes %= 60;
  char text[64];
  std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld.%02lld", microseconds < 0 ? "-" : "",
                static_cast<long long>(hours), static_cast<long long>(minutes),
                static_cast<long long>(seconds), static_cast<long long>(100 * rest / AV_TIME_BASE));
  return text;
}

// One conversion, to be run once. Audio goes from readAll through decode, filter, pullFiltered and
// encode to write, each step emptying the next before it takes more. The filter graph is not made
// until the first decoded frame shows the real format; making it opens the encoder, and that in
// turn writes the output's header. Packets of copied streams which arrive earlier wait in
// waitingPackets_.
class Transcoder {
 public:
  // Both arguments are kept by reference and must outlive the object.
  Transcoder(const TranscodeRequest& request, const Print& print)
      : request_(request), print_(print), started_(std::chrono::steady_clock::now()) {}
  // A plain C struct that may own a channel map, hence the explicit release. The contexts are
  // released by their smart pointers.
  ~Transcoder() { av_channel_layout_uninit(&inputLayout_); }
  Transcoder(const Transcoder&) = delete;
  Transcoder& operator=(const Transcoder&) = delete;

  // The order matters: streams are made inside the output context from the opened inputs, tags are
  // copied onto those streams, and the file must be open before readAll, where the header is
  // written. A step that fails throws, and the later ones do not run.
  void run() {
    openInputs();
    openOutput();
    addStreams();
    copyTags();
    openOutputFile();
    readAll();
    finishOutput();
  }

 private:
  void openInputs() {
    input_ = openInput(request_.inputPath, nullptr);
    av_dump_format(input_.get(), 0, request_.inputPath.c_str(), 0);
    // The input's timestamps start at zero in the output, as ffmpeg shifts them.
    if (input_->start_time != AV_NOPTS_VALUE) offset_ = -input_->start_time;
    if (request_.added) {
      const AVInputFormat* reader = av_find_input_format(request_.added->reader.c_str());
      // Checked here because a null reader handed to openInput would mean probing and not an
      // error.
      if (!reader) fail("Unknown input format: '" + request_.added->reader + "'");
      added_ = openInput(request_.added->path, reader);
      av_dump_format(added_.get(), 1, request_.added->path.c_str(), 0);
    }
  }

  void openOutput() {
    AVFormatContext* made = nullptr;
    // The muxer is taken by its name, so the ending of the output path does not decide the format.
    int status = avformat_alloc_output_context2(&made, nullptr, request_.muxer.c_str(),
                                                request_.outputPath.c_str());
    if (status < 0 || !made) {
      fail("Requested output format '" + request_.muxer + "' is not a suitable output format\n" +
           request_.outputPath + ": " + errorText(status < 0 ? status : AVERROR(EINVAL)));
    }
    output_.reset(made);
  }

  void addStreams() {
    using AudioSource = TranscodeRequest::AudioSource;
    // The graph case takes the first audio stream too, since parseFilterGraph accepts a graph that
    // reads 0:a:0 and nothing else.
    switch (request_.audio) {
      case AudioSource::Automatic:
        audioIndex_ = automaticAudioStream(*input_);
        if (audioIndex_ < 0) fail("Output file #0 does not contain any stream");
        break;
      case AudioSource::FirstAudio:
      case AudioSource::FilterGraphPad:
        audioIndex_ = firstAudioStream(*input_);
        if (audioIndex_ < 0) {
          fail(
              "Stream map '0:a:0' matches no streams.\n"
              "To ignore this, add a trailing '?' to the map.");
        }
        break;
    }
    // The encoded audio is added before the copies and so is output stream 0, which the messages
    // about stream #0:0 rely on. The copies follow in the order of the request, the added picture
    // last.
    openDecoder();
    addEncodedStream();
    for (int index : request_.copiedStreams) {
      // The negative case is tested before the cast, which would turn -1 into a huge unsigned
      // number.
      if (index < 0 || static_cast<unsigned>(index) >= input_->nb_streams)
        fail("Stream map '0:" + std::to_string(index) + "' matches no streams.");
      addCopiedStream(*input_->streams[index], CopiedFrom::FirstInput);
    }
    // Relies on the request naming an added input whenever it asks for that input's picture.
    if (request_.copiesAddedPicture) {
      if (added_->nb_streams == 0) fail("Stream map '1:0' matches no streams.");
      addCopiedStream(*added_->streams[0], CopiedFrom::AddedInput);
    }
    setDispositions();
  }

  void openDecoder() {
    AVStream& stream = *input_->streams[audioIndex_];
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec) {
      fail(std::string("Decoder (codec ") + avcodec_get_name(stream.codecpar->codec_id) +
           ") not found for input stream #0:" + std::to_string(audioIndex_));
    }
    decoder_.reset(avcodec_alloc_context3(codec));
    if (!decoder_) throw std::bad_alloc();
    int status = avcodec_parameters_to_context(decoder_.get(), stream.codecpar);
    if (status >= 0) {
      // Tells the decoder the unit of the packets' timestamps. Like the layout guess on the next
      // line, it has to be in place before the decoder is opened.
      decoder_->pkt_timebase = stream.time_base;
      guessChannelLayout();
      status = avcodec_open2(decoder_.get(), codec, nullptr);
    }
    if (status < 0) {
      fail("Error while opening decoder for input stream #0:" + std::to_string(audioIndex_) +
           " : " + errorText(status));
    }
  }

  // As ffmpeg: channels without a layout (a WAV without its mask) get the usual one for their
  // count, which the filters need to mix or measure them.
  void guessChannelLayout() {
    AVChannelLayout& layout = decoder_->ch_layout;
    if (layout.order != AV_CHANNEL_ORDER_UNSPEC) return;
    av_channel_layout_default(&layout, layout.nb_channels);
    // Some channel counts have no usual layout. Those stay without one, and configureGraph then
    // passes the bare count to the filters.
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC) return;
    print_("Guessed Channel Layout for Input Stream #0." + std::to_string(audioIndex_) + " : " +
           describeLayout(layout) + "\n");
  }

  // Chooses and allocates the encoder but does not open it: its sample format, rate and layout are
  // known once the filter graph is configured, and openEncoder completes the work.
  void addEncodedStream() {
    if (!request_.audioEncoder.empty()) {
      encoderCodec_ = avcodec_find_encoder_by_name(request_.audioEncoder.c_str());
      if (!encoderCodec_) fail("Unknown encoder '" + request_.audioEncoder + "'");
    } else {
      // Without a named encoder the muxer's default audio codec is used, with the output's file
      // name as a further hint.
      const AVCodecID id = av_guess_codec(output_->oformat, nullptr, request_.outputPath.c_str(),
                                          nullptr, AVMEDIA_TYPE_AUDIO);
      encoderCodec_ = avcodec_find_encoder(id);
      if (!encoderCodec_)
        fail(std::string("Automatic encoder selection failed for output stream #0:0. Default "
                         "encoder for format ") +
             output_->oformat->name + " (codec " + avcodec_get_name(id) +
             ") is probably disabled. Please choose an encoder manually.");
    }
    if (encoderCodec_->type != AVMEDIA_TYPE_AUDIO)
      fail(std::string("the encoder ") + encoderCodec_->name + " does not encode audio");
    encodedStream_ = avformat_new_stream(output_.get(), nullptr);
    encoder_.reset(avcodec_alloc_context3(encoderCodec_));
    if (!encodedStream_ || !encoder_) throw std::bad_alloc();
    // The quality is scaled to FFmpeg's lambda units, 118 for each step: a quality of 2 becomes
    // 236, one of 2.5 becomes 295. The flag tells the encoder to go by this value. Both have to be
    // set before the encoder is opened.
    if (request_.quality) {
      encoder_->flags |= AV_CODEC_FLAG_QSCALE;
      encoder_->global_quality = static_cast<int>(FF_QP2LAMBDA * *request_.quality);
    }
    // Some containers keep the codec's setup data in their own header. The flag has the encoder
    // put it in extradata and not into the packets, and it must be set before opening for the
    // header to get it.
    if (output_->oformat->flags & AVFMT_GLOBALHEADER)
      encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // A graph's output has no source stream to take tags or a disposition from.
    sources_.push_back(request_.filterGraph.empty() ? input_->streams[audioIndex_] : nullptr);
  }

  enum class CopiedFrom { FirstInput, AddedInput };

  void addCopiedStream(const AVStream& source, CopiedFrom from) {
    AVStream* stream = avformat_new_stream(output_.get(), nullptr);
    if (!stream) throw std::bad_alloc();
    // Copies the source's codec tag along with the rest, which is why the tag is settled again
    // below.
    int status = avcodec_parameters_copy(stream->codecpar, source.codecpar);
    if (status < 0) fail("cannot copy the stream's parameters: " + errorText(status));
    // As ffmpeg: the source's tag stays where the format knows it for the same codec or not at
    // all.
    unsigned int tag = 0;
    const AVCodecTag* const* tags = output_->oformat->codec_tag;
    // The source's tag is kept in three cases: the format has no tag table, the tag means the same
    // codec there, or the table has no tag for this codec. Otherwise it becomes 0, which leaves
    // the choice to the muxer. The value put in tag is not used; the call is made for its yes or
    // no.
    if (!tags || av_codec_get_id(tags, source.codecpar->codec_tag) == source.codecpar->codec_id ||
        !av_codec_get_tag2(tags, source.codecpar->codec_id, &tag)) {
      stream->codecpar->codec_tag = source.codecpar->codec_tag;
    } else {
      stream->codecpar->codec_tag = 0;
    }
    stream->time_base = source.time_base;
    // source.index counts within its own input, so the input has to be remembered with it: stream
    // 0 of the first and stream 0 of the added input are different sources.
    copies_.push_back({from, source.index, stream});
    // Each output stream gets one entry here at its own index. setDispositions and copyTags index
    // both lists together, so a stream added without an entry would shift them apart.
    sources_.push_back(&source);
  }

  void setDispositions() {
    for (unsigned i = 0; i < output_->nb_streams; ++i) {
      if (sources_[i]) output_->streams[i]->disposition = sources_[i]->disposition;
    }
    // Runs after the copying so that it has the last word. It replaces a video stream's whole
    // disposition, and a default flag from the source is gone afterwards.
    if (request_.attachedPicture) {
      for (unsigned i = 0; i < output_->nb_streams; ++i) {
        if (output_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
          output_->streams[i]->disposition = AV_DISPOSITION_ATTACHED_PIC;
      }
    }
  }

  // Fills the output's tags, chapters and stream tags. Existing keys are not overwritten, so the
  // order of the sources is their priority: if two of them have a title, the one named first gives
  // it.
  void copyTags() {
    using TagSource = TranscodeRequest::TagSource;
    bool streamsManual = false;
    for (TagSource source : request_.tagSources) {
      const AVDictionary* tags = nullptr;
      switch (source) {
        case TagSource::FirstInput:
          tags = input_->metadata;
          break;
        case TagSource::SecondInput:
          if (!added_) fail("Invalid input file index 1 while processing metadata maps");
          tags = added_->metadata;
          break;
        case TagSource::FirstAudioStream: {
          // Naming a stream as a tag source also turns off the automatic copying of stream tags
          // below, for all the output's streams.
          streamsManual = true;
          const int audio = firstAudioStream(*input_);
          if (audio >= 0) tags = input_->streams[audio]->metadata;
          break;
        }
      }
      av_dict_copy(&output_->metadata, tags, AV_DICT_DONT_OVERWRITE);
    }
    copyChapters();
    // Without a named source the first input's tags are taken, less four that describe the source
    // file itself. Setting a key to a null value deletes it.
    if (request_.tagSources.empty()) {
      av_dict_copy(&output_->metadata, input_->metadata, AV_DICT_DONT_OVERWRITE);
      for (const char* key : {"creation_time", "company_name", "product_name", "product_version"})
        av_dict_set(&output_->metadata, key, nullptr, 0);
    }
    if (!streamsManual) {
      for (unsigned i = 0; i < output_->nb_streams; ++i) {
        if (!sources_[i]) continue;
        av_dict_copy(&output_->streams[i]->metadata, sources_[i]->metadata, AV_DICT_DONT_OVERWRITE);
      }
      // A copied encoder tag would name what encoded the source. It has to go here because
      // openEncoder writes its own tag when it finds none.
      av_dict_set(&encodedStream_->metadata, "encoder", nullptr, 0);
    }
  }

  void copyChapters() {
    // Chapters come from one input and are not merged: the first if it has some, else the added
    // one.
    AVFormatContext* from = input_->nb_chapters             ? input_.get()
                            : added_ && added_->nb_chapters ? added_.get()
                                                            : nullptr;
    if (!from) return;
    // Chapters of the first input move with its audio; those of the added input keep their times.
    const std::int64_t shift = from == input_.get() ? offset_ : 0;
    auto** chapters = static_cast<AVChapter**>(
        av_realloc_array(output_->chapters, from->nb_chapters, sizeof(AVChapter*)));
    if (!chapters) throw std::bad_alloc();
    // Stored at once, since the old array may have moved and the output context is what frees the
    // new one.
    output_->chapters = chapters;
    for (unsigned i = 0; i < from->nb_chapters; ++i) {
      const AVChapter& source = *from->chapters[i];
      // The input's start in the chapter's own unit. With a start at 2 s and a time base of 1/1000
      // this is 2000: a chapter from 1000 to 12000 becomes 0 to 10000, and one that ends before
      // 2000 is left out.
      const std::int64_t offset = av_rescale_q(-shift, AV_TIME_BASE_Q, source.time_base);
      if (source.end < offset) continue;
      auto* chapter = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
      if (!chapter) throw std::bad_alloc();
      chapter->id = source.id;
      chapter->time_base = source.time_base;
      chapter->start = std::max<std::int64_t>(0, source.start - offset);
      chapter->end = source.end - offset;
      av_dict_copy(&chapter->metadata, source.metadata, 0);
      // The count grows as each entry is filled, so a failure halfway leaves the output with valid
      // chapters to free. The array may be longer than the count when chapters were skipped.
      output_->chapters[output_->nb_chapters++] = chapter;
    }
  }

  void openOutputFile() {
    // Such a format does not use a file opened for it, and pb stays null; printProgress and
    // finishOutput test for that.
    if (output_->oformat->flags & AVFMT_NOFILE) return;
    const int status =
        avio_open2(&output_->pb, request_.outputPath.c_str(), AVIO_FLAG_WRITE, nullptr, nullptr);
    if (status < 0) fail(request_.outputPath + ": " + errorText(status));
  }

  // The graph from the decoded audio to the encoder, made as ffmpeg makes it, on the first
  // frame's format.
  void configureGraph(int sampleRate, AVSampleFormat format, const AVChannelLayout& layout) {
    // Replacing the graph frees the old filters with it, so source_ and sink_ are stale until they
    // are assigned again below. Whatever was ready in the old sink must have been pulled before.
    graph_.reset(avfilter_graph_alloc());
    if (!graph_) throw std::bad_alloc();
    graph_->nb_threads = 1;  // audio filters have no slices to share out
    // An encoder of 24-bit PCM takes its samples in 32-bit integers. The option tells the
    // resamplers that the graph inserts by itself how many of those bits count.
    if (av_get_exact_bits_per_sample(encoderCodec_->id) == 24)
      av_opt_set(graph_.get(), "aresample_swr_opts", "output_sample_bits=24", 0);

    // What filter compares each later frame with. The layout argument must not be inputLayout_
    // itself, which is cleared before the copy.
    inputFormat_ = {sampleRate, format};
    av_channel_layout_uninit(&inputLayout_);
    av_channel_layout_copy(&inputLayout_, &layout);
    // One tick of the time base is one sample, the unit in which filter sets the frames'
    // timestamps.
    std::string sourceArguments = "time_base=1/" + std::to_string(sampleRate) +
                                  ":sample_rate=" + std::to_string(sampleRate) +
                                  ":sample_fmt=" + av_get_sample_fmt_name(format);
    if (av_channel_layout_check(&layout) && layout.order != AV_CHANNEL_ORDER_UNSPEC)
      sourceArguments += ":channel_layout=" + describeLayout(layout);
    else
      sourceArguments += ":channels=" + std::to_string(layout.nb_channels);
    int status =
        avfilter_graph_create_filter(&source_, avfilter_get_by_name("abuffer"), "graph_0_in",
                                     sourceArguments.c_str(), nullptr, graph_.get());
    if (status < 0) fail("cannot start the audio filters: " + errorText(status));
    status = avfilter_graph_create_filter(&sink_, avfilter_get_by_name("abuffersink"), "out_0_0",
                                          nullptr, nullptr, graph_.get());
    // Lets the sink accept channel counts that have no known layout.
    if (status >= 0)
      status = av_opt_set_int(sink_, "all_channel_counts", 1, AV_OPT_SEARCH_CHILDREN);
    if (status < 0) fail("cannot start the audio filters: " + errorText(status));

    // The tail of the chain so far: source, then the request's graph if there is one, then aformat
    // if there are constraints, then the sink. With the loudness measured here, the request's
    // graph is left out and the audio passes straight on.
    AVFilterContext* last = source_;
    if (!request_.filterGraph.empty() && !measuresItself_) last = parseFilterGraph();
    const std::string constraints = formatConstraints();
    if (!constraints.empty()) {
      AVFilterContext* format = nullptr;
      status =
          avfilter_graph_create_filter(&format, avfilter_get_by_name("aformat"), "format_out_0_0",
                                       constraints.c_str(), nullptr, graph_.get());
      if (status < 0 || (status = avfilter_link(last, 0, format, 0)) < 0)
        fail("cannot start the audio filters: " + errorText(status));
      last = format;
    }
    // Configuring settles the formats along the chain and puts in converters where two neighbours
    // do not agree, so the sink's format can be read only after it.
    if ((status = avfilter_link(last, 0, sink_, 0)) < 0 ||
        (status = avfilter_graph_config(graph_.get(), nullptr)) < 0)
      fail("Error configuring the filter graph: " + errorText(status));
    // The first graph decides what the encoder is opened for. A later graph has a new sink, which
    // must be told again how many samples an encoder with a fixed frame size wants at a time.
    if (!avcodec_is_open(encoder_.get())) {
      openEncoder();
    } else if (!(encoderCodec_->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE)) {
      av_buffersink_set_frame_size(sink_, encoder_->frame_size);
    }
  }

  // Links the graph of -filter_complex after the source and returns the filter whose output is
  // the mapped pad.
  AVFilterContext* parseFilterGraph() {
    AVFilterInOut* inputs = nullptr;
    AVFilterInOut* outputs = nullptr;
    // Parsing leaves the pads that the text does not connect in two lists. For
    // [0:a:0]volume=2[out] these are one input named 0:a:0 and one output named out.
    int status =
        avfilter_graph_parse2(graph_.get(), request_.filterGraph.c_str(), &inputs, &outputs);
    // The lists are owned before the status is looked at, so the failures below free them too. The
    // raw pointers stay usable for the checks.
    std::unique_ptr<AVFilterInOut, InOutFreer> ownedInputs(inputs);
    std::unique_ptr<AVFilterInOut, InOutFreer> ownedOutputs(outputs);
    if (status < 0) fail("Error initializing complex filters.\n" + errorText(status));
    if (!inputs || inputs->next || !inputs->name || std::string_view(inputs->name) != "0:a:0")
      fail("the filter graph does not read the first audio stream alone");
    if (!outputs || outputs->next || !outputs->name || request_.graphPad != outputs->name)
      fail("the filter graph's only output is not the mapped one");
    if ((status = avfilter_link(source_, 0, inputs->filter_ctx, inputs->pad_idx)) < 0)
      fail("cannot start the audio filters: " + errorText(status));
    // configureGraph links the returned filter by its output 0, so another pad cannot be passed
    // on.
    if (outputs->pad_idx != 0) fail("the filter graph's output is not a filter's first");
    return outputs->filter_ctx;
  }

  // ffmpeg's aformat arguments: the rate and channels asked for, else what the encoder takes.
  std::string formatConstraints() const {
    // A graph made again for a change in the input keeps the output the encoder was opened for.
    if (avcodec_is_open(encoder_.get())) {
      return std::string("sample_fmts=") + av_get_sample_fmt_name(encoder_->sample_fmt) +
             ":sample_rates=" + std::to_string(encoder_->sample_rate) +
             ":channel_layouts=" + describeLayout(encoder_->ch_layout);
    }
    // Each part is written with a separator after it: the last | of a list becomes a colon, and
    // the very last colon is removed at the end. An encoder with s16 and s32 and a requested rate
    // of 44100 gives sample_fmts=s16|s32:sample_rates=44100. An empty result means no aformat
    // filter at all.
    std::string text;
    if (const AVSampleFormat* format = encoderCodec_->sample_fmts) {
      text += "sample_fmts=";
      for (; *format != AV_SAMPLE_FMT_NONE; ++format)
        text += std::string(av_get_sample_fmt_name(*format)) + "|";
      text.back() = ':';
    }
    // A requested rate stands in place of the encoder's own list; the requested channels do the
    // same further down.
    if (request_.sampleRate) {
      text += "sample_rates=" + std::to_string(*request_.sampleRate) + ":";
    } else if (const int* rate = encoderCodec_->supported_samplerates) {
      text += "sample_rates=";
      for (; *rate; ++rate) text += std::to_string(*rate) + "|";
      text.back() = ':';
    }
    if (request_.channels) {
      text += "channel_layouts=" + describeLayout(requestedLayout()) + ":";
    } else if (const AVChannelLayout* layout = encoderCodec_->ch_layouts) {
      text += "channel_layouts=";
      for (; layout->nb_channels; ++layout) text += describeLayout(*layout) + "|";
      text.back() = ':';
    }
    if (!text.empty()) text.pop_back();
    return text;
  }

  // The first layout the encoder lists with that many channels, else the usual one.
  AVChannelLayout requestedLayout() const {
    // Reads request_.channels without a test, so it is to be called when a channel count was asked
    // for.
    AVChannelLayout layout{};
    if (const AVChannelLayout* listed = encoderCodec_->ch_layouts) {
      for (; listed->nb_channels; ++listed) {
        if (listed->nb_channels == *request_.channels) {
          av_channel_layout_copy(&layout, listed);
          return layout;
        }
      }
    }
    av_channel_layout_default(&layout, *request_.channels);
    return layout;
  }

  void openEncoder() {
    AVCodecContext& encoder = *encoder_;
    // The encoder takes what the configured graph delivers and not what was requested, so the two
    // cannot disagree.
    encoder.sample_fmt = static_cast<AVSampleFormat>(av_buffersink_get_format(sink_));
    encoder.sample_rate = av_buffersink_get_sample_rate(sink_);
    av_channel_layout_uninit(&encoder.ch_layout);
    int status = av_buffersink_get_ch_layout(sink_, &encoder.ch_layout);
    if (status < 0) fail("cannot read the audio filters' layout: " + errorText(status));
    // ffmpeg's graph with the measuring branch is never one that only passes frames.
    if (!measuresItself_ && graphIsMeta(*graph_)) {
      // Decoded 24-bit audio carried in 32-bit samples gives min(24, 4 * 8) = 24, and the encoder
      // learns that 8 bits are padding. A decoder that reports 0 leaves 0.
      encoder.bits_per_raw_sample =
          std::min(decoder_->bits_per_raw_sample, av_get_bytes_per_sample(encoder.sample_fmt) << 3);
    }
    // One tick is one sample. pullFiltered depends on this when it adds a frame's sample count to
    // its timestamp.
    encoder.time_base = AVRational{1, encoder.sample_rate};
    Options options(request_.encoderOptions);
    if ((status = avcodec_open2(&encoder, encoderCodec_, options.address())) < 0) {
      fail(
          "Error while opening encoder for output stream #0:0 - maybe incorrect parameters "
          "such as bit_rate, rate, width or height");
    }
    options.requireAllTaken();
    // The frame size is known only once the encoder is open. The sink then cuts the audio into
    // frames of that many samples; the last one may be shorter.
    if (!(encoderCodec_->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
      av_buffersink_set_frame_size(sink_, encoder.frame_size);
    // Has to come before the header, which the muxer writes from these parameters, the encoder's
    // setup data among them.
    if ((status = avcodec_parameters_from_context(encodedStream_->codecpar, &encoder)) < 0)
      fail("Error initializing the output stream codec parameters.");
    encodedStream_->time_base = encoder.time_base;
    if (!av_dict_get(encodedStream_->metadata, "encoder", nullptr, 0)) {
      const std::string name = std::string(LIBAVCODEC_IDENT " ") + encoderCodec_->name;
      av_dict_set(&encodedStream_->metadata, "encoder", name.c_str(), 0);
    }
    writeHeader();
  }

  void writeHeader() {
    Options options(request_.muxerOptions);
    const int status = avformat_write_header(output_.get(), options.address());
    if (status < 0) {
      fail("Could not write header for output file #0 (incorrect codec parameters ?): " +
           errorText(status));
    }
    options.requireAllTaken();
    av_dump_format(output_.get(), 0, request_.outputPath.c_str(), 1);
    // From here on copyPacket writes directly. The packets that waited go out first, in the order
    // in which they arrived.
    headerWritten_ = true;
    for (Packet& waiting : waitingPackets_) write(*waiting);
    waitingPackets_.clear();
  }

  void readAll() {
    // A picture is a single packet, so one read is enough. The header is not written yet at this
    // point, so the packet joins waitingPackets_. If the read fails nothing is copied and the job
    // goes on.
    if (added_ && request_.copiesAddedPicture) {
      Packet packet = newPacket();
      if (av_read_frame(added_.get(), packet.get()) >= 0)
        copyPacket(CopiedFrom::AddedInput, *packet);
    }
    Packet packet = newPacket();
    for (;;) {
      const int status = av_read_frame(input_.get(), packet.get());
      if (status == AVERROR_EOF) break;
      if (status < 0) {
        // As ffmpeg: a damaged or cut file ends where it can no longer be read.
        print_(request_.inputPath + ": " + errorText(status) + "\n");
        // Leaves the loop without failing, so what was read up to here is still drained and the
        // output finished.
        break;
      }
      shift(*packet, input_->streams[packet->stream_index]->time_base);
      if (packet->stream_index == audioIndex_) {
        decode(packet.get());
      } else {
        copyPacket(CopiedFrom::FirstInput, *packet);
      }
      // The decoder and the copies hold references of their own, so the packet can be emptied for
      // the next read.
      av_packet_unref(packet.get());
      printProgress(false);
    }
    // A null packet tells the decoder that the input is over and brings out the frames it still
    // holds. The stages are drained in the order of the data: decoder, filters, encoder.
    decode(nullptr);
    if (!graph_) {
      // Nothing was decoded: the graph is made from the stream's description, as ffmpeg does.
      const AVCodecParameters& parameters = *input_->streams[audioIndex_]->codecpar;
      if (parameters.sample_rate <= 0 || parameters.format < 0)
        fail("Cannot determine format of input stream 0:" + std::to_string(audioIndex_) +
             " after EOF");
      configureGraph(parameters.sample_rate, static_cast<AVSampleFormat>(parameters.format),
                     parameters.ch_layout);
    }
    // Marks the end of the audio at the timestamp after the last frame, or 0 when there was none.
    // After that the filters can give up what they hold, and the last call empties the encoder.
    int status = av_buffersrc_close(source_, nextInputPts_ == AV_NOPTS_VALUE ? 0 : nextInputPts_,
                                    AV_BUFFERSRC_FLAG_PUSH);
    if (status < 0) fail("Error while filtering: " + errorText(status));
    pullFiltered(Pull::UntilEnd);
    encode(nullptr);
  }

  void shift(AVPacket& packet, AVRational timeBase) const {
    // The offset is in microseconds and is turned into the stream's unit: -2000000 with a time
    // base of 1/1000 is -2000. Timestamps that are not set stay so, as adding to the marker would
    // make a false time of it.
    const std::int64_t by = av_rescale_q(offset_, AV_TIME_BASE_Q, timeBase);
    if (packet.pts != AV_NOPTS_VALUE) packet.pts += by;
    if (packet.dts != AV_NOPTS_VALUE) packet.dts += by;
  }

  void copyPacket(CopiedFrom from, AVPacket& packet) {
    // Does not stop at the first match, since a source stream may be copied to more than one
    // output stream. Each copy gets its own reference because writing takes it away.
    for (const CopiedStream& copy : copies_) {
      if (copy.from != from || copy.sourceIndex != packet.stream_index) continue;
      Packet copied = newPacket();
      if (av_packet_ref(copied.get(), &packet) < 0) throw std::bad_alloc();
      const AVFormatContext& input = from == CopiedFrom::FirstInput ? *input_ : *added_;
      av_packet_rescale_ts(copied.get(), input.streams[packet.stream_index]->time_base,
                           copy.stream->time_base);
      copied->stream_index = copy.stream->index;
      // The byte position belongs to the source file and means nothing in the output.
      copied->pos = -1;
      if (headerWritten_) {
        write(*copied);
      } else {
        waitingPackets_.push_back(std::move(copied));
      }
    }
  }

  void decode(const AVPacket* packet) {
    int status = avcodec_send_packet(decoder_.get(), packet);
    if (status < 0 && status != AVERROR_EOF) {
      // A damaged packet is reported and passed over; the job goes on with the next one.
      printDecodeError(status);
      return;
    }
    Frame frame = newFrame();
    // Takes all the frames that are ready, as one packet may give none or several. After a null
    // packet the loop ends with AVERROR_EOF instead of EAGAIN.
    for (;;) {
      status = avcodec_receive_frame(decoder_.get(), frame.get());
      if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return;
      if (status < 0) {
        printDecodeError(status);
        return;
      }
      filter(*frame);
      av_frame_unref(frame.get());
    }
  }

  void printDecodeError(int status) {
    print_("Error while decoding stream #0:" + std::to_string(audioIndex_) + ": " +
           errorText(status) + "\n");
  }

  void filter(AVFrame& frame) {
    const AVRational sampleTime{1, frame.sample_rate};
    // ffmpeg's timestamps for the filters: the frame's own in samples, else where it follows on.
    std::int64_t pts = frame.best_effort_timestamp;
    AVRational timeBase = input_->streams[audioIndex_]->time_base;
    if (pts == AV_NOPTS_VALUE) {
      pts = nextInputPts_;
      timeBase = sampleTime;
    }
    // Coarse timestamps would make gaps and overlaps of a few samples. At 44100 Hz with a time
    // base of 1/1000 and frames of 1152 samples, the second frame is stamped 26, which alone
    // converts to 1147; rescaleLast_ holds the running count, and the result is 1152. A real jump
    // in the timestamps is still followed.
    frame.pts = pts == AV_NOPTS_VALUE
                    ? AV_NOPTS_VALUE
                    : av_rescale_delta(timeBase, pts, sampleTime, frame.nb_samples, &rescaleLast_,
                                       sampleTime);
    if (!graph_) {
      configureGraph(frame.sample_rate, static_cast<AVSampleFormat>(frame.format), frame.ch_layout);
    } else if (frame.sample_rate != inputFormat_.sampleRate ||
               frame.format != inputFormat_.format ||
               av_channel_layout_compare(&frame.ch_layout, &inputLayout_) != 0) {
      // As ffmpeg: what the old graph has ready goes on, what it holds back is dropped, and a
      // new graph converts the rest to what the encoder takes.
      pullFiltered();
      // Must come before configureGraph, which overwrites the old format and layout that the
      // comparison needs.
      if (measuresItself_) measureChange(frame);
      configureGraph(frame.sample_rate, static_cast<AVSampleFormat>(frame.format), frame.ch_layout);
    }
    // Where the next frame begins if it has no timestamp of its own; at the end it is also the
    // time at which the source is closed.
    if (frame.pts != AV_NOPTS_VALUE) nextInputPts_ = frame.pts + frame.nb_samples;
    if (measuresItself_) measure(frame);
    // KEEP_REF leaves the frame to decode, which empties it itself. PUSH runs the filters at once,
    // so that their output can be pulled right after.
    const int status = av_buffersrc_add_frame_flags(
        source_, &frame, AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_PUSH);
    if (status < 0) fail("Error while filtering: " + errorText(status));
    pullFiltered();
  }

  // A meter follows one rate and one set of channels: a file that changes them midway is left
  // unmeasured, which its row then says.
  void measureChange(const AVFrame& frame) {
    // A change of the sample format alone does not stop the measuring, because interleavedFloats
    // brings the formats to one scale.
    if (frame.sample_rate != inputFormat_.sampleRate ||
        frame.ch_layout.nb_channels != inputLayout_.nb_channels)
      unmeasurable_ = true;
  }

  void measure(const AVFrame& frame) {
    if (unmeasurable_) return;
    // Made on the first frame, whose rate and layout hold for the whole measurement.
    if (!meter_) meter_.emplace(frame.sample_rate, loudnessWeights(frame.ch_layout));
    interleavedFloats(frame, samples_);
    meter_->add(samples_.data(), static_cast<std::size_t>(frame.nb_samples));
  }

  // What the filters hold: while reading, what is ready; at the end, also what a filter keeps
  // back until asked (the resampler's last samples).
  enum class Pull { Ready, UntilEnd };

  void pullFiltered(Pull pull = Pull::Ready) {
    Frame frame = newFrame();
    for (;;) {
      // NO_REQUEST takes what already lies in the sink and asks the filters for nothing. Without
      // the flag the sink requests more, which makes the filters hand out their rest once the
      // source is closed.
      const int status = av_buffersink_get_frame_flags(
          sink_, frame.get(), pull == Pull::Ready ? AV_BUFFERSINK_FLAG_NO_REQUEST : 0);
      if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return;
      if (status < 0) fail("Error while filtering: " + errorText(status));
      if (frame->pts != AV_NOPTS_VALUE)
        frame->pts =
            av_rescale_q(frame->pts, av_buffersink_get_time_base(sink_), encoder_->time_base);
      // A frame without a time follows directly on the one before. The addition on the next line
      // holds since both numbers count samples.
      if (frame->pts == AV_NOPTS_VALUE) frame->pts = nextEncoderPts_;
      nextEncoderPts_ = frame->pts + frame->nb_samples;
      encode(frame.get());
      av_frame_unref(frame.get());
    }
  }

  void encode(const AVFrame* frame) {
    // A null frame starts the draining, and the loop below then runs to AVERROR_EOF. Unlike a
    // decoding error, an encoding error ends the job.
    int status = avcodec_send_frame(encoder_.get(), frame);
    if (status < 0 && status != AVERROR_EOF) fail("Audio encoding failed: " + errorText(status));
    Packet packet = newPacket();
    for (;;) {
      status = avcodec_receive_packet(encoder_.get(), packet.get());
      if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return;
      if (status < 0) fail("Audio encoding failed: " + errorText(status));
      packet->stream_index = encodedStream_->index;
      // The muxer may have changed the stream's time base when it wrote the header. Frames reach
      // the encoder after that, so the value read here is the final one.
      av_packet_rescale_ts(packet.get(), encoder_->time_base, encodedStream_->time_base);
      if (packet->pts != AV_NOPTS_VALUE) {
        // The furthest end of a packet so far, for the time and speed in the progress line. Taking
        // the larger value keeps it from going back.
        reached_ = std::max(reached_, av_rescale_q(packet->pts + packet->duration,
                                                   encodedStream_->time_base, AV_TIME_BASE_Q));
      }
      // Counted before the write, which leaves the packet empty.
      audioBytes_ += static_cast<std::uint64_t>(packet->size);
      write(*packet);
    }
  }

  // Takes over the packet's reference and leaves the packet blank, so a caller may reuse it but
  // not read it. The muxer may hold packets back to order the streams by time.
  void write(AVPacket& packet) {
    const int status = av_interleaved_write_frame(output_.get(), &packet);
    if (status < 0) fail("av_interleaved_write_frame(): " + errorText(status));
  }

  void finishOutput() {
    // Also writes the packets still held for ordering, so the file has to be open until this is
    // done.
    int status = av_write_trailer(output_.get());
    if (status < 0)
      fail("Error writing trailer of " + request_.outputPath + ": " + errorText(status));
    // Comes before the closing because the size is read from the open file.
    printProgress(true);
    // Closed here and not left to OutputCloser, which ignores the result: data still buffered is
    // written now, and a full disk may show only at this point.
    if (output_->pb && (status = avio_closep(&output_->pb)) < 0)
      fail("Error closing file " + request_.outputPath + ": " + errorText(status));
    // Where ffmpeg's ebur128 filter would print its summary, as its graph is freed.
    if (measuresItself_ && !unmeasurable_) {
      // Nothing decoded measures as silence does.
      if (!meter_) meter_.emplace(48000, std::vector<double>{1.0});
      print_(LoudnessMeter::summaryText(meter_->measurement()));
    }
  }

  // ffmpeg's progress line, redrawn twice a second and ended with the totals.
  void printProgress(bool last) {
    const auto now = std::chrono::steady_clock::now();
    // Called after each packet, so most calls may end here. The last report is printed whatever
    // the time.
    if (!last && now - lastReport_ < std::chrono::milliseconds(500)) return;
    lastReport_ = now;
    const std::int64_t size = output_->pb ? avio_tell(output_->pb) : 0;
    const double seconds = std::chrono::duration<double>(now - started_).count();
    // reached_ / 1000 is milliseconds, and bits per millisecond are kilobits per second: 1000000
    // bytes for 40 s are 8000000 / 40000 = 200. The -1 stands for no audio yet and prints as N/A.
    const double bitRate = reached_ > 0 ? size * 8 / (reached_ / 1000.0) : -1;
    char line[256];
    int length = std::snprintf(line, sizeof line, "size=%8.0fkB time=%s bitrate=", size / 1024.0,
                               timeText(reached_).c_str());
    if (bitRate < 0) {
      length += std::snprintf(line + length, sizeof line - length, "N/A");
    } else {
      length += std::snprintf(line + length, sizeof line - length, "%6.1fkbits/s", bitRate);
    }
    // Seconds of audio written for each second of run time; 2 means twice as fast as playing.
    const double speed = seconds > 0 ? static_cast<double>(reached_) / AV_TIME_BASE / seconds : 0;
    // The carriage return lets the next report overwrite this one. The final line ends with a
    // newline so that the totals stand below it.
    std::snprintf(line + length, sizeof line - length, " speed=%4.3gx    %s", speed,
                  last ? "\n" : "\r");
    print_(line);
    if (last) {
      char totals[256];
      // What the file has beyond the encoded audio, in percent of that audio: 1050000 bytes with
      // 1000000 of audio give 5. Copied pictures and tags count as overhead here. With no audio
      // the division is avoided.
      const double overhead =
          audioBytes_ ? 100.0 * (static_cast<double>(size) - audioBytes_) / audioBytes_ : 0;
      std::snprintf(totals, sizeof totals,
                    "video:0kB audio:%1.0fkB subtitle:0kB other streams:0kB global headers:0kB "
                    "muxing overhead: %f%%\n",
                    audioBytes_ / 1024.0, overhead);
      print_(totals);
    }
  }

  struct CopiedStream {
    CopiedFrom from;
    int sourceIndex;
    AVStream* stream;
  };
  struct InputFormat {
    int sampleRate = 0;
    int format = AV_SAMPLE_FMT_NONE;
  };

  const TranscodeRequest& request_;
  const Print& print_;
  // The graph that only measures the loudness is measured here, without ebur128's resampling
  // to 48 kHz, which cost more than the rest of the measurement.
  const bool measuresItself_ = request_.filterGraph == loudnessMeasuringGraph();
  std::optional<LoudnessMeter> meter_;
  bool unmeasurable_ = false;
  std::vector<float> samples_;
  InputFile input_;
  InputFile added_;
  std::unique_ptr<AVFormatContext, OutputCloser> output_;
  // In microseconds, the negated start time of the first input; 0 when that is unknown.
  std::int64_t offset_ = 0;
  int audioIndex_ = -1;
  CodecContext decoder_;
  const AVCodec* encoderCodec_ = nullptr;
  CodecContext encoder_;
  // Belongs to output_, as do the streams in copies_.
  AVStream* encodedStream_ = nullptr;
  std::vector<const AVStream*> sources_;  // of each output stream; none for a graph's output
  std::vector<CopiedStream> copies_;
  std::unique_ptr<AVFilterGraph, GraphFreer> graph_;
  // Both filters belong to graph_ and change with it.
  AVFilterContext* source_ = nullptr;
  AVFilterContext* sink_ = nullptr;
  InputFormat inputFormat_;
  AVChannelLayout inputLayout_{};
  // In samples at the input's rate, unset until a frame had a timestamp.
  std::int64_t nextInputPts_ = AV_NOPTS_VALUE;
  std::int64_t rescaleLast_ = AV_NOPTS_VALUE;
  // In samples at the encoder's rate, and kept when the graph is made again.
  std::int64_t nextEncoderPts_ = 0;
  bool headerWritten_ = false;
  std::vector<Packet> waitingPackets_;
  std::int64_t reached_ = 0;  // microseconds of audio written
  std::uint64_t audioBytes_ = 0;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point lastReport_{};
};

}  // namespace

bool canTranscodeInProcess() {
  return true;
}

// Returns 0 for success and 1 for a refused request or a failed job, as an exit status would. The
// reading gives either a request or the text of its refusal.
int transcodeInProcess(const std::vector<std::string>& arguments, const Print& print) {
  auto read = readTranscodeRequest(arguments);
  if (const std::string* refusal = std::get_if<std::string>(&read)) {
    print(*refusal + "\n");
    return 1;
  }
  // Stands outside the try block so that it outlives the Transcoder: what the libraries say while
  // the contexts are being closed still goes to print.
  LibraryMessagesToJob messages(print);
  try {
    Transcoder(std::get<TranscodeRequest>(read), print).run();
    return 0;
  } catch (const JobFailure& failure) {
    // By now unwinding has destroyed the Transcoder and closed its files, so this message comes
    // after what the libraries had to say.
    print(failure.message + "\n");
    return 1;
  }
}

}  // namespace core
