/*
 * Turns styled UTF-8 text into positioned, textured quads. Layout and Measure both go through
 * LinesOf, which returns kept lines when nothing but colour has changed and otherwise has
 * BuildLines decode, choose a face for each character, wrap and place. New glyphs are rendered
 * through SDL_ttf into one shared RGBA atlas on the CPU side, and the rows touched are collected
 * until TakeChangedRows hands them over. When the atlas fills up it is emptied, so all kept lines
 * are dropped and the current text is laid out again. Nothing is laid out or measured unless the
 * constructor got SDL_ttf running.
 */
#include "engine/backends/sdl/TextEngine.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace eng::sdl {

// Never fails: a byte that cannot start a sequence, or a sequence that is cut short, yields U+FFFD
// and decoding resumes at the very next byte. A string ending in E4 B8 therefore gives two
// replacement characters.
std::vector<uint32_t> DecodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The shift leaves just the payload bits of the lead byte: masks 0x1F, 0x0F and 0x07 for
        // one, two and three extra bytes. For E4 B8 AD, 0xE4 & 0x0F is 4, then 0x138, then 0x4E2D.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra && ok; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

namespace {

// Characters that a line may be broken in front of without a space; BuildLines uses this for
// wrapping only, not to choose a face.
bool IsCjk(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

}  // namespace

FaceKind FaceForResource(const std::string& name) {
    return name == "NotoSansHans-Regular" ? FaceKind::Chinese : FaceKind::Latin;
}

// The result is fontconfig's closest match, which need not be the family asked for. An empty file
// name means nothing was found.
FontFace FindFace(FaceKind kind) {
    FontFace face;
    if (!FcInit()) return face;
    const char* family = kind == FaceKind::Chinese ? "Noto Sans CJK SC" : "DejaVu Sans";
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (kind == FaceKind::Chinese)
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    // FcFontMatch expects a pattern that has been through both substitutions, so these two calls
    // come before it.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        // The string belongs to the matched pattern, so it is copied into the face before the
        // pattern is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            face.file = reinterpret_cast<const char*>(file);
        // A font collection holds several faces in one file; the index picks the matched one when
        // the file is opened.
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) face.index = index;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return face;
}

TextEngine::TextEngine() {
    // Counted by SDL_ttf: each engine holds the library open until it goes, so another
    // engine living beside it keeps its faces.
    if (TTF_Init() != 0) {
        Log::Error(std::string("text: SDL_ttf failed to start, texts stay blank: ") + TTF_GetError());
        return;
    }
    faces_[0] = FindFace(FaceKind::Latin);
    faces_[1] = FindFace(FaceKind::Chinese);
    // Nothing else asks fontconfig: what it loaded for the search goes again.
    FcFini();
    for (int k = 0; k < 2; ++k)
        if (faces_[k].file.empty())
            Log::Warning(std::string("text: fontconfig found no face for ") +
                         (k == 0 ? "DejaVu Sans" : "Noto Sans CJK SC"));
    // Four bytes per pixel, all transparent. The atlas exists only after a successful start, which
    // is why TakeChangedRows tests for an empty one.
    atlas_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize * 4, 0);
    ready_ = true;
}

// Fonts must be closed while SDL_ttf is still up, and TTF_Quit is called only if this engine's own
// TTF_Init succeeded, to keep the library's count balanced.
TextEngine::~TextEngine() {
    for (auto& [key, face] : fonts_)
        if (face.font) TTF_CloseFont(face.font);
    fonts_.clear();
    if (ready_) TTF_Quit();
}

// One font is kept open per face and style and resized on demand, so a returned pointer has the
// requested size only until the same face and style is asked for at another size. A file that
// fails to open leaves a null entry behind, so it is not tried again.
TTF_Font* TextEngine::Font(FaceKind kind, int size, int style) {
    int k = static_cast<int>(kind);
    size = std::clamp(size, 1, 512);
    auto [it, fresh] = fonts_.try_emplace(std::make_pair(k, style));
    OpenFace& face = it->second;
    if (fresh && !faces_[k].file.empty()) {
        face.font = TTF_OpenFontIndex(faces_[k].file.c_str(), size, faces_[k].index);
        if (!face.font && !warnedMissingFace_[k]) {
            warnedMissingFace_[k] = true;
            Log::Warning("text: cannot open " + faces_[k].file + ": " + TTF_GetError());
        }
        if (face.font && style) TTF_SetFontStyle(face.font, style);
        face.size = size;
    }
    if (face.font && face.size != size) {
        if (TTF_SetFontSize(face.font, size) != 0) {
            Log::Warning("text: cannot size " + faces_[k].file + " at " + std::to_string(size) + ": " +
                         TTF_GetError());
            return nullptr;
        }
        face.size = size;
    }
    return face.font;
}

// Tries the preferred face, then the other one. If neither has the character, the preferred face
// is still returned so that its missing-glyph picture is drawn; null means neither face could be
// opened or sized.
TTF_Font* TextEngine::FontFor(FaceKind preferred, int size, int style, uint32_t cp) {
    TTF_Font* first = Font(preferred, size, style);
    if (first && TTF_GlyphIsProvided32(first, cp)) return first;
    FaceKind other = preferred == FaceKind::Latin ? FaceKind::Chinese : FaceKind::Latin;
    TTF_Font* second = Font(other, size, style);
    if (second && TTF_GlyphIsProvided32(second, cp)) return second;
    return first ? first : second;
}

// Forgets every glyph and clears the rows used so far. With the last shelf at row 100 and 20 high,
// 121 rows are cleared and marked for upload. Positions handed out earlier are void afterwards.
void TextEngine::ResetAtlas() {
    glyphs_.clear();
    // Rows below the last shelf were never written and are still empty.
    const int used = std::min(kAtlasSize, shelfY_ + shelfH_ + 1);
    std::fill(atlas_.begin(), atlas_.begin() + static_cast<size_t>(used) * kAtlasSize * 4, 0);
    MarkChanged(0, used);
    shelfX_ = shelfY_ = shelfH_ = 0;
    ++atlasVersion_;
}

// Grows one half-open row range to cover the new rows too: 10 to 20 followed by 50 to 60 becomes
// 10 to 60. A range whose first row is not below its end counts as empty.
void TextEngine::MarkChanged(int first, int end) {
    if (changedFirst_ >= changedEnd_) {
        changedFirst_ = first;
        changedEnd_ = end;
    } else {
        changedFirst_ = std::min(changedFirst_, first);
        changedEnd_ = std::max(changedEnd_, end);
    }
}

// Hands the pending range over once and empties it, so the caller has to upload the rows it
// receives.
bool TextEngine::TakeChangedRows(int& first, int& count) {
    // Without SDL_ttf there is no atlas to upload.
    if (atlas_.empty() || changedFirst_ >= changedEnd_) return false;
    first = changedFirst_;
    count = changedEnd_ - changedFirst_;
    changedFirst_ = changedEnd_ = 0;
    return true;
}

// Fills shelves from left to right, leaving one empty pixel after each glyph so that neighbours do
// not bleed into each other when sampled. A shelf is as high as its tallest glyph: after a first
// shelf 20 high, the next one starts at row 21. False means the glyph does not fit in what is
// left.
bool TextEngine::Pack(int w, int h, int& x, int& y) {
    constexpr int pad = 1;
    if (w + pad > kAtlasSize || h + pad > kAtlasSize) return false;
    if (shelfX_ + w + pad > kAtlasSize) {
        shelfY_ += shelfH_ + pad;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + h + pad > kAtlasSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + pad;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

// The font must already be at the given size, as FontFor leaves it. Size is part of the key
// because one font pointer serves many sizes. The returned pointer holds only until the next call,
// which may empty the table.
TextEngine::Glyph* TextEngine::GlyphOf(TTF_Font* font, int size, uint32_t cp, bool& atlasReset) {
    auto key = std::make_tuple(font, size, cp);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    Glyph g;
    int minx, maxx, miny, maxy, advance = 0;
    if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
    g.advance = advance;
    SDL_Color white{255, 255, 255, 255};
    // Blanks need no picture, only their advance; Layout skips glyphs without a width or height.
    SDL_Surface* s = (cp == ' ' || cp == '\t') ? nullptr : TTF_RenderGlyph32_Blended(font, cp, white);
    if (s) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (rgba && rgba->w > 0 && rgba->h > 0) {
            int x = 0, y = 0;
            if (!Pack(rgba->w, rgba->h, x, y)) {
                ResetAtlas();
                atlasReset = true;
                // A second failure means the glyph is too large even for an empty atlas. An entry
                // without a picture is stored, so later lookups do not render it again.
                if (!Pack(rgba->w, rgba->h, x, y)) {
                    SDL_FreeSurface(rgba);
                    return &glyphs_[key];
                }
            }
            g.x = x;
            g.y = y;
            g.w = rgba->w;
            g.h = rgba->h;
            SDL_LockSurface(rgba);
            for (int row = 0; row < rgba->h; ++row) {
                // Rows are stepped by pitch, since a surface may pad them beyond four bytes per
                // pixel.
                const uint8_t* src = static_cast<const uint8_t*>(rgba->pixels) + row * rgba->pitch;
                uint8_t* dst = &atlas_[(static_cast<size_t>(y + row) * kAtlasSize + x) * 4];
                for (int col = 0; col < rgba->w; ++col) {
                    // Colour is fixed at white and only coverage is copied, so one atlas glyph
                    // serves text of any colour through the quad's tint.
                    dst[col * 4 + 0] = 255;
                    dst[col * 4 + 1] = 255;
                    dst[col * 4 + 2] = 255;
                    dst[col * 4 + 3] = src[col * 4 + 3];
                }
            }
            SDL_UnlockSurface(rgba);
            MarkChanged(y, y + rgba->h);
            ++atlasVersion_;
        }
        if (rgba) SDL_FreeSurface(rgba);
    }
    return &(glyphs_[key] = g);
}

// Produces at least one line, even for no runs. Glyph positions run from each line's left edge;
// alignment is left to Layout.
void TextEngine::BuildLines(const std::vector<TextRun>& runs, const std::string& fontName, float maxWidth,
                            bool wrap, float scale, std::vector<Line>& lines, bool& atlasReset) {
    lines.clear();
    lines.emplace_back();
    FaceKind kind = FaceForResource(fontName);
    size_t lastBreak = 0;  // index where the current line may be split; 0: nowhere yet
    // Recomputes positions from advances after a split, because glyphs moved to a new line still
    // carry their offsets from the old one.
    auto relayout = [](Line& line) {
        float x = 0;
        for (auto& p : line.glyphs) {
            p.x = x;
            x += p.glyph.advance;
        }
        line.width = x;
    };
    for (uint32_t runIndex = 0; runIndex < runs.size(); ++runIndex) {
        const TextRun& run = runs[runIndex];
        int size = std::max(1, static_cast<int>(std::lround(run.size * scale)));
        int style = (run.bold ? TTF_STYLE_BOLD : 0) | (run.italic ? TTF_STYLE_ITALIC : 0);
        TTF_Font* base = Font(kind, size, style);
        if (!base) base = Font(kind == FaceKind::Latin ? FaceKind::Chinese : FaceKind::Latin, size, style);
        if (!base) continue;
        // The run's own face sets a minimum height, so a line without glyphs still takes up space.
        lines.back().ascent = std::max(lines.back().ascent, TTF_FontAscent(base));
        lines.back().lineSkip = std::max(lines.back().lineSkip, TTF_FontLineSkip(base));
        for (uint32_t cp : DecodeUtf8(run.text)) {
            if (cp == '\r') continue;
            if (cp == '\n') {
                lines.emplace_back();
                lines.back().ascent = TTF_FontAscent(base);
                lines.back().lineSkip = TTF_FontLineSkip(base);
                lastBreak = 0;
                continue;
            }
            TTF_Font* f = FontFor(kind, size, style, cp);
            if (!f) continue;
            Glyph* g = GlyphOf(f, size, cp, atlasReset);
            Line* line = &lines.back();
            // A break before this character is recorded before the overflow test, so the character
            // itself can start the new line.
            if (IsCjk(cp) && !line->glyphs.empty()) lastBreak = line->glyphs.size();
            // Spaces may hang past the edge, and the first glyph of a line is placed however wide
            // it is, so no empty line arises. Half a pixel of slack is allowed: a limit of 100
            // accepts a width of 100.5.
            if (wrap && maxWidth > 0 && cp != ' ' && !line->glyphs.empty() &&
                line->width + g->advance > maxWidth + 0.5f) {
                // Splits at the last break, or right here if there was none. When the d of "ab cd"
                // overflows, the break is at index 3, so c moves down and d follows it.
                size_t at = lastBreak > 0 ? lastBreak : line->glyphs.size();
                Line next;
                next.glyphs.assign(line->glyphs.begin() + at, line->glyphs.end());
                line->glyphs.resize(at);
                while (!next.glyphs.empty() && next.glyphs.front().codepoint == ' ')
                    next.glyphs.erase(next.glyphs.begin());
                relayout(*line);
                next.ascent = TTF_FontAscent(base);
                next.lineSkip = TTF_FontLineSkip(base);
                relayout(next);
                lines.push_back(std::move(next));
                line = &lines.back();
                lastBreak = 0;
            }
            Placed p{*g, line->width, TTF_FontAscent(f), TTF_FontLineSkip(f), run.color, cp, runIndex};
            line->glyphs.push_back(p);
            line->width += g->advance;
            if (cp == ' ') lastBreak = line->glyphs.size();
        }
    }
    // Glyphs from the fallback face may be taller than the run's face, so each line grows to its
    // tallest glyph and all its glyphs share one baseline.
    for (auto& line : lines) {
        for (auto& p : line.glyphs) {
            line.ascent = std::max(line.ascent, p.ascent);
            line.lineSkip = std::max(line.lineSkip, p.lineSkip);
        }
        // Trailing spaces do not count for alignment.
        float w = 0;
        for (auto& p : line.glyphs)
            if (p.codepoint != ' ') w = p.x + p.glyph.advance;
        line.width = w;
    }
}

// The returned reference is good only until the next call, which may discard the entry.
const std::vector<TextEngine::Line>& TextEngine::LinesOf(const std::vector<TextRun>& runs,
                                                         const std::string& font, float maxWidth, bool wrap,
                                                         float scale, bool& atlasReset) {
    // Everything the lines depend on but the colours (a fade or a tint keeps them).
    key_.clear();
    auto put = [this](const void* p, size_t n) { key_.append(static_cast<const char*>(p), n); };
    // Without wrapping the width does not affect the lines, so it is keyed as 0 and the same text
    // is shared across all box widths.
    const float width = wrap ? maxWidth : 0;
    put(&width, sizeof width);
    put(&scale, sizeof scale);
    key_ += wrap ? 'w' : 'n';
    key_ += font;
    for (const auto& run : runs) {
        // The length goes in before the text so that the end of one run cannot be mistaken for the
        // start of the next.
        const uint32_t bytes = static_cast<uint32_t>(run.text.size());
        key_ += '\0';
        put(&run.size, sizeof run.size);
        key_ += static_cast<char>((run.bold ? 1 : 0) | (run.italic ? 2 : 0));
        put(&bytes, sizeof bytes);
        key_ += run.text;
    }
    ++calls_;
    if (auto it = kept_.find(key_); it != kept_.end()) {
        it->second.used = calls_;
        return it->second.lines;
    }
    // Texts that stopped showing go once the table grows large; the rest stay.
    constexpr size_t kKept = 1024;
    if (kept_.size() >= kKept) {
        // At call 5000, entries last used before call 3976 are dropped. If that still leaves 1024
        // or more, the whole table is cleared.
        const uint64_t recent = calls_ > kKept ? calls_ - kKept : 0;
        for (auto it = kept_.begin(); it != kept_.end();)
            it = it->second.used < recent ? kept_.erase(it) : std::next(it);
        if (kept_.size() >= kKept) kept_.clear();
    }
    std::vector<Line> lines;
    BuildLines(runs, font, maxWidth, wrap, scale, lines, atlasReset);
    if (atlasReset) {
        // Every kept text points into the emptied atlas, and so do the glyphs placed before
        // the reset: lay out again.
        kept_.clear();
        bool again = false;
        BuildLines(runs, font, maxWidth, wrap, scale, lines, again);
    }
    KeptLines& entry = kept_[key_];
    entry.lines = std::move(lines);
    entry.used = calls_;
    return entry.lines;
}

// Quads are in pixels with y going up from the bottom of the box, while lines are stacked
// downwards from the top. When atlasReset comes back true, quads from earlier calls point at atlas
// areas that have been cleared or reused.
void TextEngine::Layout(const TextDraw& draw, float width, float height, std::vector<GlyphQuad>& out,
                        bool& atlasReset) {
    out.clear();
    atlasReset = false;
    if (!ready_) return;
    const std::vector<Line>& lines = LinesOf(draw.runs, draw.font, width, draw.wrap, draw.scale, atlasReset);
    float total = 0;
    // Spacing stretches the steps between lines but not the last line: three lines of 20 at
    // spacing 1.5 make 30 + 30 + 20 = 80.
    for (size_t i = 0; i < lines.size(); ++i)
        total += i + 1 < lines.size() ? lines[i].lineSkip * draw.lineSpacing : lines[i].lineSkip;
    // Alignment counts row by row from the top left, three to a row: 5 gives row 1 and column 2,
    // the middle right.
    int row = static_cast<int>(draw.alignment) / 3;
    int col = static_cast<int>(draw.alignment) % 3;
    float top = row == 0   ? 0
                : row == 1 ? (height - total) * 0.5f
                           : height - total;  // distance down from the top
    const float S = static_cast<float>(kAtlasSize);
    for (auto& line : lines) {
        float left = col == 0 ? 0 : col == 1 ? (width - line.width) * 0.5f : width - line.width;
        float baseline = top + line.ascent;
        for (auto& p : line.glyphs) {
            const Glyph& g = p.glyph;
            if (g.w == 0 || g.h == 0) continue;
            // Whole-pixel positions keep the glyph bitmaps from being resampled between pixels.
            float x0 = std::round(left + p.x);
            float yTop = std::round(baseline - p.ascent);  // the glyph bitmap starts at its face's ascent
            GlyphQuad q;
            q.min = {x0, height - (yTop + g.h)};
            q.max = {x0 + g.w, height - yTop};
            // Atlas rows go down while quad y goes up, so uvMin belongs to the top edge of the
            // quad and not to the corner in q.min.
            q.uvMin = {g.x / S, g.y / S};
            q.uvMax = {(g.x + g.w) / S, (g.y + g.h) / S};
            // Kept lines may come from a call with other colours, so the colour is taken from the
            // current runs.
            q.color = p.run < draw.runs.size() ? draw.runs[p.run].color : p.color;
            out.push_back(q);
        }
        top += line.lineSkip * draw.lineSpacing;
    }
}

// Width is that of the widest line without its trailing spaces; height is the plain sum of line
// skips, with no spacing factor. A later Layout with the same runs, font, width, wrap and scale
// can reuse the lines built here.
Vec2 TextEngine::Measure(const std::vector<TextRun>& runs, const std::string& font, float maxWidth, bool wrap,
                         float scale) {
    if (!ready_) return {0, 0};
    bool reset = false;
    const std::vector<Line>& lines = LinesOf(runs, font, maxWidth, wrap, scale, reset);
    Vec2 size{0, 0};
    for (size_t i = 0; i < lines.size(); ++i) {
        size.x = std::max(size.x, lines[i].width);
        size.y += lines[i].lineSkip;
    }
    return size;
}

}  // namespace eng::sdl
