#pragma once
// Fonts and text layout: faces found by fontconfig, opened through SDL2_ttf, glyphs kept
// in one RGBA atlas (white with coverage in alpha, so vertex colour tints them).
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/backends/sdl/Renderer.h"

typedef struct _TTF_Font TTF_Font;

namespace eng::sdl {

// The face files behind the font resource names.
struct FontFace {
    std::string file;
    int index = 0;
};
enum class FaceKind { Latin, Chinese };
// Asks fontconfig; an empty file when nothing usable is installed.
FontFace FindFace(FaceKind kind);
FaceKind FaceForResource(const std::string& resourceName);

struct GlyphQuad {
    Vec2 min, max;  // in the text rectangle, pixels from its bottom-left corner
    Vec2 uvMin, uvMax;
    Color color;
};

class TextEngine {
public:
    static constexpr int kAtlasSize = 2048;
    TextEngine();
    ~TextEngine();

    // Lays the runs out in a rectangle of the given size. `atlasReset` turns true when
    // the atlas had to be emptied for these glyphs, so quads laid out before are stale.
    void Layout(const TextDraw& draw, float width, float height, std::vector<GlyphQuad>& out,
                bool& atlasReset);
    Vec2 Measure(const std::vector<TextRun>& runs, const std::string& font, float maxWidth, bool wrap,
                 float scale = 1);

    const std::vector<uint8_t>& atlas() const { return atlas_; }
    uint64_t atlasVersion() const { return atlasVersion_; }
    // The band of atlas rows changed since the last call (false: none), so that an upload
    // carries only what changed rather than the whole 16 MB atlas.
    bool TakeChangedRows(int& first, int& count);
    bool available() const { return ready_; }
    // Faces opened so far (each kind in each style at most once).
    size_t openFaces() const { return fonts_.size(); }

private:
    struct Glyph {
        int x = 0, y = 0, w = 0, h = 0;  // in the atlas; h is the face's line height
        int advance = 0;
    };
    struct Placed {
        Glyph glyph;
        float x;  // pen position in the line
        int ascent, lineSkip;
        Color color;
        uint32_t codepoint;
        uint32_t run;  // index of the run it comes from
    };
    // The face in that style, set to that size: what it answers (metrics, glyphs) holds
    // until the next call asks it for another size.
    TTF_Font* Font(FaceKind kind, int size, int style = 0);
    TTF_Font* FontFor(FaceKind preferred, int size, int style, uint32_t codepoint);
    Glyph* GlyphOf(TTF_Font* font, int size, uint32_t codepoint, bool& atlasReset);
    bool Pack(int w, int h, int& x, int& y);
    void ResetAtlas();
    struct Line {
        std::vector<Placed> glyphs;
        float width = 0;
        int ascent = 0, lineSkip = 0;
    };
    void BuildLines(const std::vector<TextRun>& runs, const std::string& font, float maxWidth, bool wrap,
                    float scale, std::vector<Line>& lines, bool& atlasReset);
    // The lines of a text as BuildLines makes them, kept while the atlas holds their glyphs:
    // most texts read the same frame after frame. Colours are the runs' at the time they were
    // built; callers that draw take each glyph's colour from their own runs.
    const std::vector<Line>& LinesOf(const std::vector<TextRun>& runs, const std::string& font,
                                     float maxWidth, bool wrap, float scale, bool& atlasReset);
    struct KeptLines {
        std::vector<Line> lines;
        uint64_t used = 0;  // the call that last read them
    };
    std::unordered_map<std::string, KeptLines> kept_;
    std::string key_;  // the key being looked up, kept to spare an allocation per text
    uint64_t calls_ = 0;

    bool ready_ = false;
    FontFace faces_[2];
    // One opened face per style, resized as texts ask: opening a face costs far more than
    // sizing it, and a text whose size changes every frame (the kill counter's pulse) would
    // otherwise open one for each size and keep them all.
    struct OpenFace {
        TTF_Font* font = nullptr;
        int size = 0;  // the size it is set to
    };
    std::map<std::pair<int, int>, OpenFace> fonts_;                 // (face, style)
    std::map<std::tuple<TTF_Font*, int, uint32_t>, Glyph> glyphs_;  // (face, size, code point)
    std::vector<uint8_t> atlas_;
    uint64_t atlasVersion_ = 1;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    int changedFirst_ = 0, changedEnd_ = kAtlasSize;  // rows [first, end); the whole atlas at first
    void MarkChanged(int first, int end);
    bool warnedMissingFace_[2] = {false, false};
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& s);

}  // namespace eng::sdl
