// CRC-32 with the usual 256-entry table, extended to sixteen tables so that
// sixteen bytes are folded per step ("slicing by sixteen"): table 0 is the
// classic byte table, table k holds the CRC of a byte followed by k zero
// bytes. The tables are computed once, on first use.
#include "codec/crc32.h"

namespace {

uint32_t g_Table[16][256];
bool g_TableReady = false;

void BuildTables() {
    for (uint32_t n = 0; n < 256; n++) {
        uint32_t c = n;
        for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        g_Table[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; n++)
        for (int k = 1; k < 16; k++) g_Table[k][n] = (g_Table[k - 1][n] >> 8) ^ g_Table[0][g_Table[k - 1][n] & 0xFF];
    g_TableReady = true;
}

}  // namespace

uint32_t Crc32Update(uint32_t crc, const uint8_t* p, uint32_t n) {
    if (!g_TableReady) BuildTables();
    uint32_t c = ~crc;
    while (n && ((uintptr_t)p & 7)) {
        c = g_Table[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
        n--;
    }
    while (n >= 16) {
        uint32_t w0 = c ^ ((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
        uint32_t w1 = (uint32_t)p[4] | (uint32_t)p[5] << 8 | (uint32_t)p[6] << 16 | (uint32_t)p[7] << 24;
        uint32_t w2 = (uint32_t)p[8] | (uint32_t)p[9] << 8 | (uint32_t)p[10] << 16 | (uint32_t)p[11] << 24;
        uint32_t w3 = (uint32_t)p[12] | (uint32_t)p[13] << 8 | (uint32_t)p[14] << 16 | (uint32_t)p[15] << 24;
        c = g_Table[15][w0 & 0xFF] ^ g_Table[14][(w0 >> 8) & 0xFF] ^ g_Table[13][(w0 >> 16) & 0xFF] ^
            g_Table[12][w0 >> 24] ^ g_Table[11][w1 & 0xFF] ^ g_Table[10][(w1 >> 8) & 0xFF] ^
            g_Table[9][(w1 >> 16) & 0xFF] ^ g_Table[8][w1 >> 24] ^ g_Table[7][w2 & 0xFF] ^
            g_Table[6][(w2 >> 8) & 0xFF] ^ g_Table[5][(w2 >> 16) & 0xFF] ^ g_Table[4][w2 >> 24] ^
            g_Table[3][w3 & 0xFF] ^ g_Table[2][(w3 >> 8) & 0xFF] ^ g_Table[1][(w3 >> 16) & 0xFF] ^
            g_Table[0][w3 >> 24];
        p += 16;
        n -= 16;
    }
    while (n--) c = g_Table[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return ~c;
}
