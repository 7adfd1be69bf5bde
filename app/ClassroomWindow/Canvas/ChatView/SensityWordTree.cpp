#include "ClassroomWindow/Canvas/ChatView/SensityWordTree.h"

#include <locale.h>
#include <wctype.h>

#include <cstdio>
#include <queue>

namespace Base {

namespace {

// One locale object for the process, made on first use and kept. Without C.UTF-8 (a stripped system)
// the plain C locale still classifies ASCII; the rest of the text then only matches as written.
locale_t characterLocale() {
    static const locale_t locale = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (!made) {
            std::fprintf(stderr, "SensityWordTree: no C.UTF-8 locale, matching ASCII case only\n");
            made = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
        }
        return made;
    }();
    return locale;
}

}  // namespace

SensityWordTree::SensityWordTree() : m_root(new Node) {}

SensityWordTree::~SensityWordTree() {
    // Breadth first with a queue: a long word must not cost one stack frame per character.
    std::queue<Node*> pending;
    pending.push(m_root);
    while (!pending.empty()) {
        Node* node = pending.front();
        pending.pop();
        for (auto& child : node->children) pending.push(child.second);
        delete node;
    }
}

wchar_t SensityWordTree::lower(wchar_t c) {
    const locale_t locale = characterLocale();
    return locale ? static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), locale)) : c;
}

bool SensityWordTree::isSkipped(wchar_t lowered) {
    const locale_t locale = characterLocale();
    const auto c = static_cast<wint_t>(lowered);
    if (!locale) return iswpunct(c) || iswcntrl(c) || iswspace(c);
    return iswpunct_l(c, locale) || iswcntrl_l(c, locale) || iswspace_l(c, locale);
}

std::wstring SensityWordTree::normalise(const std::wstring& word) {
    std::wstring out;
    out.reserve(word.size());
    for (const wchar_t c : word) {
        const wchar_t lowered = lower(c);
        if (!isSkipped(lowered)) out.push_back(lowered);
    }
    return out;
}

void SensityWordTree::AddSensityWord(const std::wstring& word) {
    if (word.empty()) return;
    Node* node = m_root;
    for (const wchar_t c : word) {
        Node*& child = node->children[c];
        if (!child) child = new Node;
        node = child;
    }
    node->end = true;
}

std::wstring SensityWordTree::ContainSensityWord(const std::wstring& text) const {
    const size_t size = text.size();
    for (size_t start = 0; start < size; ++start) {
        const Node* node = m_root;
        for (size_t i = start; i < size; ++i) {
            const wchar_t lowered = lower(text[i]);
            if (isSkipped(lowered)) continue;
            const auto it = node->children.find(lowered);
            if (it == node->children.end()) break;
            node = it->second;
            if (node->end) return text.substr(start, i - start + 1);
        }
    }
    return std::wstring();
}

}  // namespace Base
