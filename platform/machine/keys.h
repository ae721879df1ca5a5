// The PC keyboard as the console delivers it: characters as their codes,
// keys without a character as 0 followed by their scan code.
#pragma once

#include <cstdint>

namespace keys {

constexpr std::uint8_t kExtended = 0;  // first byte of a key without a character
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kSpace = 32;

// Scan codes, sent after kExtended.
constexpr std::uint8_t kF1 = 0x3B;
constexpr std::uint8_t kF2 = 0x3C;
constexpr std::uint8_t kF3 = 0x3D;
constexpr std::uint8_t kF4 = 0x3E;
constexpr std::uint8_t kF5 = 0x3F;
constexpr std::uint8_t kF6 = 0x40;
constexpr std::uint8_t kF7 = 0x41;
constexpr std::uint8_t kF8 = 0x42;
constexpr std::uint8_t kF9 = 0x43;
constexpr std::uint8_t kF10 = 0x44;
constexpr std::uint8_t kHome = 0x47;
constexpr std::uint8_t kUp = 0x48;
constexpr std::uint8_t kPgUp = 0x49;
constexpr std::uint8_t kLeft = 0x4B;
constexpr std::uint8_t kRight = 0x4D;
constexpr std::uint8_t kEnd = 0x4F;
constexpr std::uint8_t kDown = 0x50;
constexpr std::uint8_t kPgDn = 0x51;
constexpr std::uint8_t kIns = 0x52;
constexpr std::uint8_t kDel = 0x53;

// A named key and the bytes it sends: {kExtended, scan} or {code}.
struct NamedKey {
  const char* name;
  bool extended;
  std::uint8_t code;
};

inline constexpr NamedKey kNamedKeys[] = {
    {"F1", true, kF1},      {"F2", true, kF2},      {"F3", true, kF3},
    {"F4", true, kF4},      {"F5", true, kF5},      {"F6", true, kF6},
    {"F7", true, kF7},      {"F8", true, kF8},      {"F9", true, kF9},
    {"F10", true, kF10},    {"Up", true, kUp},      {"Down", true, kDown},
    {"Left", true, kLeft},  {"Right", true, kRight}, {"Home", true, kHome},
    {"End", true, kEnd},    {"PgUp", true, kPgUp},  {"PgDn", true, kPgDn},
    {"Ins", true, kIns},    {"Del", true, kDel},    {"Esc", false, kEsc},
    {"Enter", false, kEnter}, {"Backspace", false, kBackspace},
    {"Tab", false, kTab},   {"Space", false, kSpace},
};

// The entry for a name (case-sensitive), or nullptr.
const NamedKey* find_named_key(const char* name);
// The entry that sends these bytes, or nullptr: used to write scripts back.
const NamedKey* find_key_for(bool extended, std::uint8_t code);

}  // namespace keys
