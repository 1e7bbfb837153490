// Registry value texts to the bytes that RegSetValueEx writes.
#include "engine/phases/registry_data.h"

#include "foundation/state/records.h"
#include "text/variables.h"

// Value of a hexadecimal digit, or -1.
static int32_t HexDigit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void BinaryTextToBytes(const ByteString& text, ByteString& out) {
    // out is cleared before text is read, so the two must be different objects.
    out.Clear();
    int32_t high = 0;
    bool pairVoid = false;
    for (uint32_t pos = 0; pos < text.Length; pos++) {
        uint32_t slot = pos % 3;  // 0 high digit, 1 low digit, 2 separator
        if (slot == 2) continue;
        int32_t digit = HexDigit(text.Data[pos]);
        // A new pair starts clean, and this must precede the digit test, which may void it again.
        // "0A G1 FF" gives FF alone: G drops 0A and voids its pair, so the valid 1 adds nothing.
        if (slot == 0) pairVoid = false;
        if (digit < 0) {
            out.Clear();
            pairVoid = true;
            continue;
        }
        if (slot == 0) {
            high = digit;
        } else if (!pairVoid) {
            out.AppendByte((uint8_t)(high << 4 | digit));
        }
    }
}

void MultiStringTextToBytes(const ByteString& text, ByteString& out) {
    ByteString result;
    uint32_t start = 0;
    // The literal's closing NUL is left out: 4, not 5.
    const uint32_t sepLength = sizeof(kMultiSzSeparator) - 1;
    for (;;) {
        uint32_t at = text.Find(kMultiSzSeparator, start, true);
        if (at == kNotFound) {
            result.AppendBytes(text.Data + start, text.Length - start);
            break;
        }
        result.AppendBytes(text.Data + start, at - start);
        result.AppendByte(0);
        start = at + sepLength;
    }
    // "a<\0>b" is a 0 b at this point and ends as a 0 b 0 0; "a<\0>" already ends in a NUL and
    // gets just the last one, a 0 0. Empty text gives two NULs.
    if (result.Length == 0 || result.Data[result.Length - 1] != 0) result.AppendByte(0);
    result.AppendByte(0);
    // Built apart and assigned last, so text stays intact while it is read, even if out is the
    // same object.
    out.Assign(result);
}

void DwordTextToBytes(const ByteString& text, ByteString& out) {
    out.Clear();
    out.AppendU32LE((uint32_t)ParseDecimal(text));
}

void RegistryValueBytes(uint32_t type, const ByteString& text, ByteString& out) {
    switch (type) {
        case kRegSz:
        case kRegExpandSz:
            out.Assign(text);
            out.AppendByte(0);
            return;
        case kRegDword:
            DwordTextToBytes(text, out);
            return;
        case kRegBinary:
            BinaryTextToBytes(text, out);
            return;
        default:
            MultiStringTextToBytes(text, out);
            return;
    }
}
