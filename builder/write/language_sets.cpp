// The stored bytes of a language set.
#include "write/language_sets.h"

#include "write/package_image.h"
#include "write/toc_writer.h"

// Empty messages in the middle keep their line, so a line's position stays the message's index:
// "A", "", "B", "" gives three lines, the second for the empty message.
std::string LanguageSetText(const LanguageSetSpec& set) {
    size_t last = 0;
    for (size_t i = 0; i < set.messages.size(); i++)
        if (!set.messages[i].empty()) last = i + 1;
    std::string text;
    for (size_t i = 0; i < last; i++) text += EscapeMessage(set.messages[i]) + "\r\n";
    return text;
}

std::vector<uint8_t> WriteLanguageSet(const LanguageSetSpec& set) {
    std::string text = LanguageSetText(set);
    Bytes sealed = SealTwiceReproducibly(Bytes(text.begin(), text.end()));
    Bytes body;
    PutU32BE(body, (uint32_t)set.name.size());
    body.insert(body.end(), set.name.begin(), set.name.end());
    PutU32BE(body, set.id);
    PutU32BE(body, (uint32_t)sealed.size());
    body.insert(body.end(), sealed.begin(), sealed.end());
    Bytes out;
    // The size word leaves itself out: a 7-byte name and 100 sealed bytes make a body of 4 + 7 + 4
    // + 4 + 100 = 119, and the set takes 123 bytes.
    PutU32BE(out, (uint32_t)body.size());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
