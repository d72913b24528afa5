#pragma once

// windows-1251 for libxml2 by a table instead of iconv, which costs about a third of the parse of a
// Cyrillic document (its general converter goes through UCS-4 for every byte). The table is taken
// from iconv once, so every byte converts exactly as before and a byte iconv refuses (0x98) is
// still an encoding error with libxml2's own message. Installed for the whole process under the
// names "windows-1251" and "cp1251" (any case), both ways (reading and writing).
namespace XmlWindows1251 {

// Once per process; nothing changes when iconv lacks windows-1251.
void install();

} // namespace XmlWindows1251
