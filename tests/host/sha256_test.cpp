// SHA-256: the standard test vectors, fed whole and in pieces of every size
// around the block boundary, and the hex forms.
#include <gtest/gtest.h>

#include <string>

#include "sysinfo/sha256.h"

namespace {

// 32 bytes give 64 digits, and the 65th char holds the terminating zero.
std::string Hex(const uint8_t d[32]) {
    char out[65];
    FormatSha256Hex(d, out);
    return out;
}

// Hashes the message in a single call, which gives the piecewise test its reference value.
std::string DigestOf(const std::string& s) {
    uint8_t d[32];
    Sha256Of(s.data(), (uint32_t)s.size(), d);
    return Hex(d);
}

}  // namespace

TEST(Sha256, StandardVectors) {
    struct Case {
        std::string message, digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // A failure prints the size instead of the text, because the last message is a million
    // characters long.
    for (const Case& c : cases) EXPECT_EQ(DigestOf(c.message), c.digest) << c.message.size() << " bytes";
}

TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
    std::string data;
    for (int i = 0; i < 300; i++) data.push_back((char)(i * 7 + 3));
    // Padding needs at least 9 bytes, a 0x80 byte and the 8-byte bit count. So 55 still fits one
    // 64-byte block (55 + 9 = 64) while 56 needs a second; 119 and 120 are the same edge one block
    // later.
    for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 300u}) {
        std::string part = data.substr(0, length);
        std::string whole = DigestOf(part);
        // Pieces up to 70 fall below, on and above the 64-byte block, so input is both gathered
        // across calls and split within one. Length 300 in pieces of 70 arrives as four of 70 and
        // one of 20.
        for (size_t piece = 1; piece <= 70; piece++) {
            Sha256 h;
            for (size_t at = 0; at < part.size(); at += piece)
                h.Update(part.data() + at, (uint32_t)std::min(piece, part.size() - at));
            uint8_t d[32];
            h.Finish(d);
            ASSERT_EQ(Hex(d), whole) << "length " << length << " in pieces of " << piece;
        }
    }
}

TEST(Sha256, HexTextIsReadOnlyWhenWhole) {
    const char* good = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
    uint8_t d[32];
    // Upper-case digits are accepted, though the formatter writes lower case.
    ASSERT_TRUE(ParseSha256Hex(good, d));
    EXPECT_EQ(Hex(d), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    std::string g(good);
    // The text with "g" and the one with a space are still 64 characters long, so a length check
    // alone would let them through.
    for (std::string bad : {g.substr(0, 63), g + "0", g.substr(0, 10) + "g" + g.substr(11), std::string(""),
                            g.substr(0, 62) + " A"})
        EXPECT_FALSE(ParseSha256Hex(bad.c_str(), d)) << bad;
    // A null text is refused like a malformed one.
    EXPECT_FALSE(ParseSha256Hex(nullptr, d));
}
