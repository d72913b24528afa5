#pragma once
#include <QString>

#include <bitset>

// Versions compare as plain texts, code unit by code unit: "3.1.10" sorts before "3.1.9".
bool versionSortsBefore(const QString &version, const QString &other);

// "3,5,x,300,8" -> {3, 5, 8}: every comma-separated piece that reads as an integer 0..255.
std::bitset<256> parseCorrStatus(const QString &text);

// Whether a status is in the set; statuses outside 0..255 never are.
bool corrStatusContains(const std::bitset<256> &set, int status);
