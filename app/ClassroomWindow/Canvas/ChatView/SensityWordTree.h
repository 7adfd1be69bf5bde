#pragma once

#include <string>
#include <unordered_map>

namespace Base {

// A trie of the sensitive words. Words and texts go through one normalisation (lower case, punctuation,
// control characters and white space dropped), so "A B" in the list also catches "ab" in a message.
// Filled once by the loader, then only read; it is not safe to add words while another thread matches.
class SensityWordTree {
public:
    SensityWordTree();
    ~SensityWordTree();
    SensityWordTree(const SensityWordTree&) = delete;
    SensityWordTree& operator=(const SensityWordTree&) = delete;

    // Adds one word as it comes (the loader normalises it first); an empty word adds nothing.
    void AddSensityWord(const std::wstring& word);
    // The leftmost, then shortest, listed word in text, as it stands there (its case, and any skipped
    // characters inside or at its start); empty when none.
    std::wstring ContainSensityWord(const std::wstring& text) const;

    // The character rule that words and texts share, under one fixed UTF-8 locale so that the answer
    // does not depend on the user's environment.
    static wchar_t lower(wchar_t c);
    static bool isSkipped(wchar_t lowered);
    // Lower-cases and drops skipped characters.
    static std::wstring normalise(const std::wstring& word);

private:
    struct Node {
        bool end = false;
        std::unordered_map<wchar_t, Node*> children;
    };

    Node* m_root;
};

}  // namespace Base
