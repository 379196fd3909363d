/*
 * Encodes a stereo float buffer to constant-bit-rate MP3 with LAME and writes it to disk. LAME is
 * configured, then the whole buffer is encoded in one call and the encoder is flushed into a
 * single byte vector. The placeholder first frame is then overwritten with LAME's info frame. Each
 * LAME failure throws, and the handle is released on every exit path.
 */
#include "Mp3.h"

#include "Image.h"

#include <lame/lame.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace snd {

namespace {
// Lets unique_ptr call lame_close on the handle, including when a later step throws.
struct LameDeleter {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};
} // namespace

void WriteMp3(const Buffer& buffer, const std::string& path, int kbps)
{
    const std::unique_ptr<lame_global_flags, LameDeleter> lame(lame_init());
    if (!lame) {
        throw std::runtime_error("lame_init failed");
    }
    lame_set_num_channels(lame.get(), 2);
    lame_set_in_samplerate(lame.get(), kRate);
    lame_set_out_samplerate(lame.get(), kRate);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_brate(lame.get(), kbps);
    lame_set_quality(lame.get(), 3);
    lame_set_bWriteVbrTag(lame.get(), 1);
    // With no automatic ID3 tag, the stream begins with the placeholder frame that the tag copy
    // below overwrites.
    lame_set_write_id3tag_automatic(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0) {
        throw std::runtime_error("lame_init_params failed");
    }

    const int frames = static_cast<int>(buffer.Size());
    // The first two terms are LAME's worst-case size for one encode call, and 8192 bytes are added
    // for the flush. A 48 s loop has 2,116,800 frames, which gives 2,646,000 + 7200 + 8192 =
    // 2,661,392 bytes.
    std::vector<unsigned char> mp3(static_cast<size_t>(frames) * 5 / 4 + 7200 + 8192);
    const int encoded = lame_encode_buffer_ieee_float(lame.get(), buffer.Left().data(), buffer.Right().data(), frames,
                                                      mp3.data(), static_cast<int>(mp3.size()));
    if (encoded < 0) {
        throw std::runtime_error("lame_encode_buffer_ieee_float failed");
    }
    size_t used = static_cast<size_t>(encoded);
    // The flush writes after the encoded bytes, into whatever space is left in the same vector.
    const int flushed = lame_encode_flush(lame.get(), mp3.data() + used, static_cast<int>(mp3.size() - used));
    if (flushed < 0) {
        throw std::runtime_error("lame_encode_flush failed");
    }
    used += static_cast<size_t>(flushed);
    mp3.resize(used);

    // LAME left an empty frame at the start for the tag: fill it in.
    unsigned char tag[2880];
    const size_t tagSize = lame_get_lametag_frame(lame.get(), tag, sizeof(tag));
    // The tag must fit both the local array and the encoded stream, because it is copied over the
    // stream's first bytes.
    if (tagSize == 0 || tagSize > sizeof(tag) || tagSize > mp3.size()) {
        throw std::runtime_error("LAME tag frame unavailable");
    }
    std::copy(tag, tag + tagSize, mp3.begin());
    gen::WriteFile(path, mp3.data(), mp3.size());
}

} // namespace snd
