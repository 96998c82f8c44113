#pragma once

// Where the program's compiled-in pictures are found.

namespace resources {

inline constexpr char kIcon[] = ":/wordloft/wordloft.ico";         // 32 x 32 and 16 x 16
inline constexpr char kSplashPicture[] = ":/wordloft/splash.jpg";  // 640 x 322
inline constexpr char kAboutPicture[] = ":/wordloft/about.jpg";    // 227 x 185

// True when the pictures are compiled into this program.
bool Available();

}  // namespace resources
