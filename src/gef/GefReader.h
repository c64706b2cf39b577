#pragma once

// Reading GEF files (our own and other programs'): the document, or the reason
// it was refused with the line it was found on, and warnings about what was
// read in a way the file did not quite say.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace terravox {

class TGefDocument;

// Files above this size are refused before they are read.
inline constexpr std::size_t GefMaxFileBytes = 64u * 1024u * 1024u;
// Header lines above this length are refused.
inline constexpr std::size_t GefMaxHeaderLineBytes = 64u * 1024u;
// Warnings kept per file; a last one says how many more there were.
inline constexpr std::size_t GefMaxWarnings = 100;

struct TGefMessage {
    // File line (from 1); 0 for the file as a whole.
    int Line = 0;
    std::string Text;
    // "line 31: no #EOH= line", or the text alone for line 0.
    std::string Describe() const;
};

struct TGefReadResult {
    // Empty when the file was refused; Reason then says why.
    std::unique_ptr<TGefDocument> Document;
    TGefMessage Reason;
    std::vector<TGefMessage> Warnings;
};

// Never throws for what a file holds.
TGefReadResult read_gef(const std::filesystem::path& fileName);
// The same for bytes in memory.
TGefReadResult ReadGefText(std::string_view bytes);

} // namespace terravox
