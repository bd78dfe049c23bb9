#pragma once

#include <QFont>

namespace ui {

// The window's font family; the captions are Simplified Chinese and were drawn for it.
inline constexpr char16_t WindowFontFamily[] = u"宋体";

// Maps the family to the Song-style faces that a Linux desktop has (Debian's fonts-arphic-uming,
// Noto CJK, WenQuanYi), so that the Chinese captions never come out as boxes.
void RegisterFontSubstitutes();

QFont WindowFont();

}  // namespace ui
