// The pictures the game saves into the writable folder: the finished look
// and its framed copy. Hosts that keep or move a player's files name them
// from here.
#pragma once

inline constexpr const char* kSavedPhoto = "Tovelin_girl1.png";
inline constexpr const char* kSavedFramedPhoto = "Tovelin_girl2.png";
inline constexpr const char* kSavedPictures[] = {kSavedPhoto, kSavedFramedPhoto};
