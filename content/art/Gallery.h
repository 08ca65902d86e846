#pragma once
// A scene that shows the procedural art, so it can be looked at (and screenshot) in the
// real window: "ArtGallery", page chosen with the driver command `gallery N`.
namespace fen::art {

inline constexpr const char* kGalleryScene = "ArtGallery";
constexpr int kGalleryPages = 3;  // two pages of pictures, one of models

// Registers the scene and the driver command; called by RegisterArt.
void RegisterGallery();
// The page the scene shows when it is next built (clamped to the pages there are).
void SetGalleryPage(int page);

}  // namespace fen::art
