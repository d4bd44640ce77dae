// The stream copy that adds tags, with FFmpeg's library in this process.
#include <memory>
#include <string_view>

#include "core/cover_art.h"
#include "core/tag_copy.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

namespace core {
namespace {

std::string errorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// avformat_close_input closes the file and frees the context; it nulls only this local copy of the
// pointer.
struct InputCloser {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
// avformat_free_context does not close the output file, so an early return after avio_open relies
// on the close here. Before that open, and after the final avio_closep, pb is null and only the
// context is freed.
struct OutputCloser {
  void operator()(AVFormatContext* context) const {
    if (context->pb) avio_closep(&context->pb);
    avformat_free_context(context);
  }
};
struct DictionaryFreer {
  void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};

}  // namespace

bool canCopyTagsInProcess() {
  return true;
}

std::optional<std::string> copyWithTagsInProcess(
    const std::string& muxer, const std::string& inputPath, const std::string& outputPath,
    const std::vector<std::pair<std::string, std::string>>& tags) {
  AVFormatContext* opened = nullptr;
  int status = avformat_open_input(&opened, inputPath.c_str(), nullptr, nullptr);
  if (status < 0) return "cannot read " + inputPath + ": " + errorText(status);
  // Owned only from here: a failed avformat_open_input leaves no context to close.
  std::unique_ptr<AVFormatContext, InputCloser> input(opened);
  if ((status = avformat_find_stream_info(input.get(), nullptr)) < 0)
    return "cannot read " + inputPath + ": " + errorText(status);

  AVFormatContext* made = nullptr;
  status = avformat_alloc_output_context2(&made, nullptr, muxer.c_str(), outputPath.c_str());
  if (status < 0 || !made) return "cannot write " + muxer + ": " + errorText(status);
  std::unique_ptr<AVFormatContext, OutputCloser> output(made);

  const bool coverAsComment = muxer == "ogg" || muxer == "opus";
  std::string pictureCommentText;
  // Stays -1 for a picture stream that is left out, which tells the packet loop to drop its
  // packets.
  std::vector<int> streamIndex(input->nb_streams, -1);  // the output stream of each input stream
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    const AVStream* in = input->streams[i];
    if (coverAsComment && (in->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
      // The first picture that yields a comment wins; a later one is tried only while the text is
      // still empty.
      if (pictureCommentText.empty() && in->attached_pic.size > 0) {
        pictureCommentText =
            pictureComment(std::string_view(reinterpret_cast<const char*>(in->attached_pic.data),
                                            static_cast<std::size_t>(in->attached_pic.size)))
                .value_or("");
      }
      continue;
    }
    AVStream* out = avformat_new_stream(output.get(), nullptr);
    if (!out || avcodec_parameters_copy(out->codecpar, in->codecpar) < 0)
      return std::string("cannot copy a stream");
    // A tag from the input's container may be invalid in the output's; 0 lets the muxer choose its
    // own.
    out->codecpar->codec_tag = 0;
    out->time_base = in->time_base;
    out->disposition = in->disposition;
    av_dict_copy(&out->metadata, in->metadata, 0);
    streamIndex[i] = out->index;
  }
  // The order decides who wins: av_dict_set replaces an equal key, so a given tag overrides the
  // one copied from the input, and the picture comment comes last.
  av_dict_copy(&output->metadata, input->metadata, 0);
  for (const auto& [key, value] : tags)
    av_dict_set(&output->metadata, key.c_str(), value.c_str(), 0);
  if (!pictureCommentText.empty())
    av_dict_set(&output->metadata, "METADATA_BLOCK_PICTURE", pictureCommentText.c_str(), 0);

  AVDictionary* options = nullptr;
  if (muxer == "mp3" || muxer == "aiff") av_dict_set(&options, "id3v2_version", "3", 0);
  if (muxer == "aiff") av_dict_set(&options, "write_id3v2", "1", 0);
  std::unique_ptr<AVDictionary, DictionaryFreer> muxerOptions(options);
  if ((status = avio_open(&output->pb, outputPath.c_str(), AVIO_FLAG_WRITE)) < 0)
    return "cannot write " + outputPath + ": " + errorText(status);
  // avformat_write_header frees the dictionary it is given and puts one with the unused options in
  // its place, so ownership is let go before the call and taken up again after it.
  AVDictionary* left = muxerOptions.release();
  status = avformat_write_header(output.get(), &left);
  muxerOptions.reset(left);
  if (status < 0) return "cannot write " + outputPath + ": " + errorText(status);

  AVPacket* packet = av_packet_alloc();
  if (!packet) return std::string("out of memory");
  // The loop ends with a negative status from either the read or the write, and one check below
  // serves both; AVERROR_EOF is the normal end.
  while ((status = av_read_frame(input.get(), packet)) >= 0) {
    const int target = streamIndex[packet->stream_index];
    if (target < 0) {
      av_packet_unref(packet);
      continue;
    }
    // The muxer may have changed the stream's time base while writing the header, so the output's
    // current value is used, not the one set above. With bases 1/1000 and 1/48000, a timestamp of
    // 500 becomes 24000.
    av_packet_rescale_ts(packet, input->streams[packet->stream_index]->time_base,
                         output->streams[target]->time_base);
    packet->stream_index = target;
    // The byte position belonged to the input file; -1 marks it unknown.
    packet->pos = -1;
    // This call takes over the packet's data and leaves the packet blank, so no unref is needed
    // before the next read.
    if ((status = av_interleaved_write_frame(output.get(), packet)) < 0) break;
  }
  av_packet_free(&packet);
  if (status < 0 && status != AVERROR_EOF)
    return "cannot copy " + inputPath + ": " + errorText(status);
  if ((status = av_write_trailer(output.get())) < 0)
    return "cannot write " + outputPath + ": " + errorText(status);
  // Closed by hand because buffered bytes may be written only now, and the deleter would lose the
  // error.
  if ((status = avio_closep(&output->pb)) < 0)
    return "cannot write " + outputPath + ": " + errorText(status);
  return std::nullopt;
}

}  // namespace core
