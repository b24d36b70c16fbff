/*
 * Checks Base64, SHA-256 and UUID text against known values, and that the decoders refuse near
 * misses as well as accepting what the encoders write.
 */
#include <gtest/gtest.h>

#include "base/base64.hpp"
#include "base/sha256.hpp"
#include "base/uuid.hpp"
#include "platform/random.hpp"

namespace talvine {
namespace {

TEST(Base64, RoundTripsEveryPaddingAndAlphabet) {
    const struct {
        std::string_view bytes, text;
        Base64 form;
    } cases[] = {
        {"", "", Base64::Standard},
        {"f", "Zg==", Base64::Standard},
        {"foobar", "Zm9vYmFy", Base64::Standard},
        {"\xFB\xFF", "+/8=", Base64::Standard},
        {"\xFB\xFF", "-_8=", Base64::UrlSafe},
        {"\xFB\xFF", "-_8", Base64::UrlSafeUnpadded},
    };
    for (const auto& [bytes, text, form] : cases) {
        EXPECT_EQ(base64_encode(as_bytes(bytes), form), text);
        EXPECT_EQ(base64_decode(text, form), to_bytes(bytes));
    }
}

TEST(Base64, RefusesAnythingButTheCanonicalForm) {
    // "Zh==" differs from "Zg==" only in the bits that padding discards, so accepting it would
    // give one byte two spellings.
    for (std::string_view text : {"Zg", "Zg=", "Zh==", "Z===", "Zg==Zg==", "Zm9\n", "-_8="}) {
        EXPECT_FALSE(base64_decode(text)) << text;
    }
    // One character holds six bits, too few for a byte.
    EXPECT_FALSE(base64_decode("A", Base64::UrlSafeUnpadded));
}

TEST(Sha256, PiecesHashLikeTheWhole) {
    const std::string expected = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_EQ(sha256_hex("abc"), expected);
    EXPECT_EQ(Sha256().update("a").update("bc").finish_hex(), expected);
}

TEST(Uuid, EveryWrittenFormParsesBack) {
    const Uuid uuid = platform::random_uuid();
    const std::string text = uuid.hyphenated();
    // Index 14 follows the second hyphen and holds the version digit, 4 for random UUIDs.
    EXPECT_EQ(text[14], '4');
    EXPECT_NE(uuid, platform::random_uuid());
    for (const std::string& form : {text, uuid.simple(), "{" + text + "}", "urn:uuid:" + text}) {
        EXPECT_EQ(Uuid::parse(form), uuid) << form;
    }
    // The last two keep the right length and spoil only the first digit.
    for (const std::string& form : {text + "0", "g" + text.substr(1), "-" + text.substr(1)}) {
        EXPECT_FALSE(Uuid::parse(form)) << form;
    }
}

}  // namespace
}  // namespace talvine
