#pragma once

// The GEF text of a document, as write_gef puts it on disk: "#GEFID= 1, 1, 0"
// first, the other records by keyword and index, "#EOH=" last, then one data
// record per row. CR LF line ends, Windows-1252 texts, "." decimals whatever
// the process's settings.

#include <string>

namespace terravox {

class TGefDocument;

// The file's bytes. Throws std::invalid_argument when a column has no
// COLUMNINFO record or a header line would pass the reader's 64 KiB.
std::string GefText(const TGefDocument& document);

// Header number texts: the shortest fixed "." form that reads back to the
// same value of the type given (0.81f -> "0.81", 1E-5 -> "0.00001").
std::string GefNumberText(double value);
std::string GefNumberText(float value);
// A data cell: "-1.234560E+00".
std::string GefDataText(double value);

} // namespace terravox
