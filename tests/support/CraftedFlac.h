#pragma once

#include <cstdint>
#include <string>

// Header only: the benchmarks use it too.

namespace vt::test
{
namespace crafted
{
constexpr unsigned kBlock = 65535;

inline unsigned crc8 (const std::string& data)
{
    unsigned c = 0;
    for (unsigned char b : data)
    {
        c ^= b;
        for (int i = 0; i < 8; ++i)
            c = (c & 0x80) != 0 ? ((c << 1) ^ 0x07) & 0xff : (c << 1) & 0xff;
    }
    return c;
}

inline unsigned crc16 (const std::string& data)
{
    unsigned c = 0;
    for (unsigned char b : data)
    {
        c ^= (unsigned) b << 8;
        for (int i = 0; i < 8; ++i)
            c = (c & 0x8000) != 0 ? ((c << 1) ^ 0x8005) & 0xffff : (c << 1) & 0xffff;
    }
    return c;
}

inline void be (std::string& out, std::uint64_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back ((char) ((v >> (8 * i)) & 0xff));
}

/** A frame number in FLAC's UTF-8-like coding (up to 2^21 - 1 here). */
inline void frameNumber (std::string& out, unsigned n)
{
    if (n < 0x80)
    {
        out.push_back ((char) n);
    }
    else if (n < 0x800)
    {
        out.push_back ((char) (0xc0 | (n >> 6)));
        out.push_back ((char) (0x80 | (n & 0x3f)));
    }
    else if (n < 0x10000)
    {
        out.push_back ((char) (0xe0 | (n >> 12)));
        out.push_back ((char) (0x80 | ((n >> 6) & 0x3f)));
        out.push_back ((char) (0x80 | (n & 0x3f)));
    }
    else
    {
        out.push_back ((char) (0xf0 | (n >> 18)));
        out.push_back ((char) (0x80 | ((n >> 12) & 0x3f)));
        out.push_back ((char) (0x80 | ((n >> 6) & 0x3f)));
        out.push_back ((char) (0x80 | (n & 0x3f)));
    }
}
} // namespace crafted

/** The bytes of a mono 16-bit FLAC stream, about `bytes` long, of frames of 65535 samples each
    holding one constant subframe of `value`: some 14 bytes a frame, so a few kilobytes decode to
    millions of frames, as a file of silence may. Its STREAMINFO claims `rate` Hz and
    `claimedFrames` frames (at most 2^36 - 1), whatever the frames hold. */
inline std::string constantFlac (size_t bytes, unsigned rate, std::uint64_t claimedFrames, int value = 1000)
{
    std::string out ("fLaC");
    out += std::string ("\x80\x00\x00\x22", 4);   // the last metadata block: STREAMINFO, 34 bytes
    crafted::be (out, crafted::kBlock, 2);
    crafted::be (out, crafted::kBlock, 2);
    crafted::be (out, 0, 3);
    crafted::be (out, 0, 3);
    // 20 bits of rate, 3 of channels - 1 (mono), 5 of bits - 1 (16), 36 of frames.
    const auto frames = claimedFrames & ((std::uint64_t { 1 } << 36) - 1);
    crafted::be (out, ((std::uint64_t) rate << 44) | ((std::uint64_t) 15 << 36) | frames, 8);
    out.append (16, '\0');   // MD5 unknown

    for (unsigned n = 0; out.size() < bytes; ++n)
    {
        // Sync and fixed block size; the block size follows the header as 16 bits; the rate
        // is STREAMINFO's; mono; 16 bits.
        std::string frame ("\xff\xf8\x70\x08", 4);
        crafted::frameNumber (frame, n);
        crafted::be (frame, crafted::kBlock - 1, 2);
        frame.push_back ((char) crafted::crc8 (frame));
        frame.push_back ('\0');   // a CONSTANT subframe, no wasted bits
        crafted::be (frame, (std::uint16_t) (std::int16_t) value, 2);
        crafted::be (frame, crafted::crc16 (frame), 2);
        out += frame;
    }
    return out;
}
} // namespace vt::test
