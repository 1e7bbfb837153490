// Sealed blocks: round trips, the layout of the trailer, and damage detection.
#include <gtest/gtest.h>

#include <string>

#include "foundation/byte_string.h"

// The length is passed on its own, so payloads with zero bytes inside are carried whole.
static ByteString Bytes(const std::string& s) {
    return ByteString::FromBytes(s.data(), (uint32_t)s.size());
}
static std::string S(const ByteString& b) { return std::string((const char*)b.Data, b.Length); }

// The values run 3, 10, 17 and wrap at 256: i = 36 gives 255, i = 37 gives 6. Since 7 is odd, no
// value repeats within 256 bytes.
static std::string Payload(uint32_t n) {
    std::string s;
    for (uint32_t i = 0; i < n; i++) s.push_back((char)(i * 7 + 3));
    return s;
}

TEST(SealedBlock, EmptyPayloadGivesStepStartAndTwoLanes) {
    ByteString b;
    ASSERT_TRUE(b.SealWith(9, 200));
    ASSERT_EQ(b.Length, 10u);
    EXPECT_EQ(b.Data[0], 9);    // step
    EXPECT_EQ(b.Data[1], 200);  // start
    // The lanes cover the payload and the two parameter bytes; with no payload only step and start
    // are left to fill them.
    EXPECT_EQ(b.Data[2], 9);    // lane 0 = step
    EXPECT_EQ(b.Data[3], 200);  // lane 1 = start
    for (int j = 4; j < 10; j++) EXPECT_EQ(b.Data[j], 0) << j;
    EXPECT_TRUE(b.Unseal());
    EXPECT_EQ(b.Length, 0u);
}

TEST(SealedBlock, KeystreamAndLanesFollowTheLayout) {
    // Payload "\x00\x00\x00" with step 3, start 250: keys 253, 0, 3.
    ByteString b = Bytes(std::string(3, '\0'));
    // The key advances before its first use: 250 + 3 = 253, then 256 wraps to 0, then 3. Zero
    // payload bytes let the keys show through unchanged.
    ASSERT_TRUE(b.SealWith(3, 250));
    ASSERT_EQ(b.Length, 13u);
    EXPECT_EQ(b.Data[0], 253);
    EXPECT_EQ(b.Data[1], 0);
    EXPECT_EQ(b.Data[2], 3);
    EXPECT_EQ(b.Data[3], 3);
    EXPECT_EQ(b.Data[4], 250);
    // lanes over the first 5 bytes: 253, 0, 3, 3, 250, then 0 0 0
    const uint8_t lanes[8] = {253, 0, 3, 3, 250, 0, 0, 0};
    for (int j = 0; j < 8; j++) EXPECT_EQ(b.Data[5 + j], lanes[j]) << j;
}

TEST(SealedBlock, RoundTripsForManyLengthsAndParameters) {
    const uint32_t lengths[] = {0, 1, 7, 8, 9, 16, 300, 4099};
    // Step 128 alternates between two keys, and 255 counts down by one.
    const uint8_t steps[] = {1, 2, 31, 128, 255};
    for (uint32_t n : lengths)
        for (uint8_t step : steps)
            for (int start : {0, 1, 127, 255}) {
                std::string p = Payload(n);
                ByteString b = Bytes(p);
                ASSERT_TRUE(b.SealWith(step, (uint8_t)start));
                ASSERT_EQ(b.Length, n + 10);
                // A key of 0 leaves its byte as it was: step 255 with start 1 gives 0 first, so a
                // one-byte payload comes out unchanged.
                if (n >= 4) EXPECT_NE(S(b).substr(0, n), p) << "scrambled " << n;
                ASSERT_TRUE(b.Unseal()) << n << " " << (int)step << " " << start;
                EXPECT_EQ(S(b), p);
            }
}

TEST(SealedBlock, SealDrawsItsOwnParametersAndRoundTripsTwice) {
    std::string p = Payload(300);  // keys wrap past 255 many times
    ByteString b = Bytes(p);
    ASSERT_TRUE(b.Seal());
    EXPECT_NE(b.Data[300], 0) << "step is never 0";
    ASSERT_TRUE(b.Seal());
    // Each seal adds its own 10-byte trailer, 300 to 310 to 320, and the second treats the first
    // trailer as payload. Unsealing peels the outer one first.
    ASSERT_EQ(b.Length, 320u);
    ASSERT_TRUE(b.Unseal());
    ASSERT_EQ(b.Length, 310u);
    ASSERT_TRUE(b.Unseal());
    EXPECT_EQ(S(b), p);
}

TEST(SealedBlock, AnyChangedByteFailsTheChecksum) {
    std::string p = Payload(37);
    ByteString sealed = Bytes(p);
    sealed.SealWith(5, 77);
    for (uint32_t i = 0; i < sealed.Length; i++) {
        // None of these is 0 modulo 256, so the byte really changes: up by one, top bit flipped,
        // down by one.
        for (uint8_t delta : {1, 0x80, 0xFF}) {
            ByteString b(sealed);
            b.Data[i] = (uint8_t)(b.Data[i] + delta);
            EXPECT_FALSE(b.Unseal()) << "byte " << i;
            // The trailer is cut off even when the checksum fails, 47 to 37 bytes, so only the
            // return value tells damaged content from good.
            EXPECT_EQ(b.Length, 37u);
        }
    }
}

TEST(SealedBlock, DoublySealedDamageFailsOneOfTheTwoSteps) {
    ByteString sealed = Bytes(Payload(50));
    sealed.SealWith(7, 1);
    sealed.SealWith(11, 2);
    for (uint32_t i = 0; i < sealed.Length; i++) {
        ByteString b(sealed);
        b.Data[i] ^= 0x10;
        // The inner block is opened only if the outer checksum passes.
        bool both = b.Unseal() && b.Unseal();
        EXPECT_FALSE(both) << "byte " << i;
    }
}

TEST(SealedBlock, ShortContentIsLeftAlone) {
    // A sealed block has at least 10 bytes, so 9 is the longest content that cannot be one. Unlike
    // a failed checksum, this refusal changes nothing.
    for (uint32_t n : {0u, 1u, 9u}) {
        std::string p = Payload(n);
        ByteString b = Bytes(p);
        EXPECT_FALSE(b.Unseal());
        EXPECT_EQ(S(b), p);
    }
}

TEST(SealedBlock, StepZeroIsRefused) {
    ByteString b("abc");
    // With step 0 the key would never move from start. The refusal comes without a trailer being
    // added.
    EXPECT_FALSE(b.SealWith(0, 5));
    EXPECT_EQ(S(b), "abc");
}
