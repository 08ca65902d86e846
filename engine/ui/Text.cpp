/*
 * Turns tagged text into runs of uniform look, or into the bare text. Both go through one walker
 * that keeps the current style and a stack of styles to return to, and hands each finished stretch
 * to a callback. One callback merges the stretches into runs, the other joins them. The text
 * component parses only when its runs are asked for, and keeps the result until a new text, a
 * colour write or a flipped rich-text switch makes it stale.
 */
#include "engine/ui/Text.h"

#include <charconv>

namespace eng {
namespace ui {

namespace {
struct Style {
    Color color;
    int size = 0;
    bool bold = false, italic = false;
};

enum class TagKind { Color, Size, Bold, Italic };

// The colour and size mean something only on an opening tag of that kind.
struct ParsedTag {
    bool closing = false;
    TagKind kind = TagKind::Color;
    Color color;
    int size = 0;
};

// Reads the tag starting at text[i] == '<'; returns its length, 0 when it is no tag we know.
size_t ReadTag(const std::string& text, size_t i, ParsedTag& tag) {
    size_t end = text.find('>', i);
    if (end == std::string::npos) return 0;
    std::string body = text.substr(i + 1, end - i - 1);
    tag = {};
    if (!body.empty() && body[0] == '/') {
        tag.closing = true;
        body = body.substr(1);
        if (body == "color")
            tag.kind = TagKind::Color;
        else if (body == "size")
            tag.kind = TagKind::Size;
        else if (body == "b")
            tag.kind = TagKind::Bold;
        else if (body == "i")
            tag.kind = TagKind::Italic;
        else
            return 0;
        return end - i + 1;
    }
    if (body == "b") {
        tag.kind = TagKind::Bold;
    } else if (body == "i") {
        tag.kind = TagKind::Italic;
    } else if (body.rfind("color=", 0) == 0) {
        std::string v = body.substr(6);
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        tag.kind = TagKind::Color;
        if (!Color::FromHex(v, tag.color)) return 0;
    } else if (body.rfind("size=", 0) == 0) {
        std::string v = body.substr(5);
        int n = 0;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        // The whole value must be a positive number, so "size=12px" and "size=0" stay in the text;
        // 0 is taken as the mark for the text's own size.
        if (ec != std::errc() || p != v.data() + v.size() || n <= 0) return 0;
        tag.kind = TagKind::Size;
        tag.size = n;
    } else {
        return 0;
    }
    return end - i + 1;
}

// Drops empty stretches and merges equal neighbours: "a<b></b>b" ends as the single run "ab".
void Push(std::vector<TextRun>& runs, const std::string& s, const Style& st) {
    if (s.empty()) return;
    if (!runs.empty()) {
        TextRun& last = runs.back();
        if (last.color == st.color && last.size == st.size && last.bold == st.bold &&
            last.italic == st.italic) {
            last.text += s;
            return;
        }
    }
    runs.push_back({s, st.color, st.size, st.bold, st.italic});
}

template <class Emit>
void Walk(const std::string& text, Color base, Emit emit) {
    std::vector<std::pair<TagKind, Style>> stack;
    Style cur{base};
    std::string pending;
    for (size_t i = 0; i < text.size();) {
        ParsedTag tag;
        size_t len = text[i] == '<' ? ReadTag(text, i, tag) : 0;
        bool used = false;
        if (len) {
            if (!tag.closing) {
                emit(pending, cur);
                pending.clear();
                // Saves the whole style before the change, so closing an inner size of 20 brings
                // back an outer 30.
                stack.push_back({tag.kind, cur});
                if (tag.kind == TagKind::Color) cur.color = tag.color;
                if (tag.kind == TagKind::Size) cur.size = tag.size;
                if (tag.kind == TagKind::Bold) cur.bold = true;
                if (tag.kind == TagKind::Italic) cur.italic = true;
                // Only the innermost open tag can close. In "<b><i>x</b>" the "</b>" stays as
                // text, and both styles last to the end.
                used = true;
            } else if (!stack.empty() && stack.back().first == tag.kind) {
                emit(pending, cur);
                pending.clear();
                cur = stack.back().second;
                stack.pop_back();
                used = true;
            }
        }
        if (used) {
            i += len;
        } else {
            // Takes one character, not the whole failed tag, so the real tag in "<<b>" is still
            // found at the next step.
            pending += text[i];
            ++i;
        }
    }
    emit(pending, cur);
}
}  // namespace

std::vector<TextRun> ParseRichText(const std::string& text, Color baseColor) {
    std::vector<TextRun> runs;
    Walk(text, baseColor, [&](const std::string& s, const Style& st) { Push(runs, s, st); });
    return runs;
}

std::string StripRichText(const std::string& text) {
    std::string out;
    Walk(text, Color::White(), [&](const std::string& s, const Style&) { out += s; });
    return out;
}

}  // namespace ui

const std::vector<TextRun>& Text::runs() const {
    // The rich-text switch is a plain public field that cannot mark the runs stale, so its value
    // at the last parse is compared instead.
    if (runsDirty_ || richAtParse_ != supportRichText) {
        if (supportRichText) {
            runs_ = ui::ParseRichText(text_, color_);
        } else {
            runs_.clear();
            if (!text_.empty()) runs_.push_back({text_, color_, 0, false, false});
        }
        runsDirty_ = false;
        richAtParse_ = supportRichText;
    }
    return runs_;
}

}  // namespace eng
