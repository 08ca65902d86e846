#pragma once
// A scene that shows the procedural art, so it can be looked at (and screenshot) in the
// real window: "ArtGallery", page chosen with the driver command `gallery N`.
namespace fen::art {

inline constexpr const char* kGalleryScene = "ArtGallery";
// 0, 1: the fifty units of variant A and C; 2: enemies; 3: the fifty showcase guns;
// 4: gift boxes and interface pieces.
constexpr int kGalleryPages = 5;

// Registers the scene and the driver command; called by RegisterArt.
void RegisterGallery();
// The page the scene shows when it is next built (clamped to the pages there are).
void SetGalleryPage(int page);

}  // namespace fen::art
