// CRC-32 of gzip members and PKZIP entries: the reflected ISO 3309
// polynomial 0xEDB88320, register preset to all ones, complemented at the end.
#pragma once

#include <cstdint>

// Continues a CRC: start with crc = 0; Crc32Update(Crc32Update(0, a), b) is
// the CRC of a followed by b.
uint32_t Crc32Update(uint32_t crc, const uint8_t* data, uint32_t length);
