/*
 * Reads the first worksheet of an .xlsx workbook from bytes in memory into a map from row to
 * column to cell. TPackage opens the zip archive with libzip over the buffer and unpacks named
 * parts, which pugixml parses. The package's root relationships lead to the workbook part, and the
 * workbook's relationships lead to its first sheet and its shared strings. Each row and cell of
 * the sheet is then placed by its reference or by counting, and read by ReadCell. Every failure is
 * a TXlsxError.
 */
#include "files/XlsxSheet.h"

#include "base/NumberText.h"

#include <pugixml.hpp>
#include <zip.h>

#include <memory>
#include <optional>
#include <vector>

namespace terravox {

namespace {

constexpr std::string_view kOfficeDocument = "/officeDocument";
constexpr std::string_view kSharedStrings = "/sharedStrings";
// 1 << 20 is 1,048,576 rows and 1 << 14 is 16,384 columns; references past either are refused.
constexpr int kMaxRow = 1 << 20;
constexpr int kMaxColumn = 1 << 14;

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The local name of a possibly prefixed XML name ("r:id" -> "id").
std::string_view LocalName(const char* name) {
    std::string_view text(name);
    const auto colon = text.find(':');
    return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

pugi::xml_node Child(const pugi::xml_node& node, std::string_view local) {
    // Matching on local names lets prefixed elements such as x:sheetData match. With no match the
    // result is an empty pugixml node, whose name and value read as empty, so nested calls stay
    // harmless.
    for (pugi::xml_node child : node.children())
        if (LocalName(child.name()) == local)
            return child;
    return {};
}

class TPackage {
public:
    explicit TPackage(std::string_view bytes) {
        zip_error_t error;
        zip_error_init(&error);
        // With freep 0 the source reads the caller's bytes without owning them, so the bytes must
        // outlive the package; here both live in ReadXlsxFirstSheet.
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source)
            FZip = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!FZip) {
            // Only a source that failed to become an archive is freed here; once the archive is
            // opened it owns the source, and zip_discard releases both.
            if (source)
                zip_source_free(source);
            const std::string reason = zip_error_strerror(&error);
            zip_error_fini(&error);
            throw TXlsxError("not an .xlsx workbook (" + reason + ")");
        }
        zip_error_fini(&error);
    }
    ~TPackage() { zip_discard(FZip); }
    TPackage(const TPackage&) = delete;
    TPackage& operator=(const TPackage&) = delete;

    // The part unpacked; nothing when the package has no such part.
    std::optional<std::string> Part(const std::string& name) {
        zip_int64_t index = zip_name_locate(FZip, name.c_str(), 0);
        // An exact name is tried first, with a case-insensitive match as the fallback for part
        // names that differ only in case.
        if (index < 0)
            index = zip_name_locate(FZip, name.c_str(), ZIP_FL_NOCASE);
        if (index < 0)
            return std::nullopt;
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
            zip_fopen_index(FZip, static_cast<zip_uint64_t>(index), 0), zip_fclose);
        if (!file)
            throw TXlsxError(name + ": cannot be unpacked");
        // The size in the directory may lie; the bytes read are what count.
        std::string text;
        char buffer[1 << 16];
        for (;;) {
            const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
            if (got < 0)
                throw TXlsxError(name + ": cannot be unpacked");
            if (got == 0)
                break;
            // Checked before appending, so a part whose directory size understates it still stops
            // at the cap.
            if (text.size() + static_cast<std::size_t>(got) > kMaxXlsxPartBytes)
                throw TXlsxError(name + ": larger than 64 MiB unpacked");
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }

    pugi::xml_document Xml(const std::string& name) {
        const std::optional<std::string> text = Part(name);
        if (!text)
            throw TXlsxError("the workbook has no part " + name);
        pugi::xml_document document;
        // load_buffer copies the text, so the document stays valid after text is destroyed at
        // return.
        const auto parsed = document.load_buffer(text->data(), text->size());
        if (!parsed)
            throw TXlsxError(name + ": " + parsed.description() + " at byte " +
                             std::to_string(parsed.offset));
        return document;
    }

private:
    zip_t* FZip = nullptr;
};

// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"
std::string RelationshipsOf(const std::string& part) {
    // Example: an empty part gives _rels/.rels, the package's root relationships that WorkbookPart
    // reads.
    const auto slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
    return folder + "_rels/" + part.substr(folder.size()) + ".rels";
}

// A relationship's target as a part name.
std::string ResolveTarget(const std::string& source, std::string_view target) {
    std::vector<std::string> segments;
    // A target without a leading slash is relative to the source's folder: source xl/workbook.xml
    // and target worksheets/sheet1.xml give xl/worksheets/sheet1.xml.
    if (target.empty() || target.front() != '/') {
        std::string_view folder(source);
        const auto slash = folder.rfind('/');
        folder = slash == std::string_view::npos ? "" : folder.substr(0, slash);
        while (!folder.empty()) {
            const auto at = folder.find('/');
            segments.emplace_back(folder.substr(0, at));
            folder = at == std::string_view::npos ? "" : folder.substr(at + 1);
        }
    }
    while (!target.empty()) {
        const auto at = target.find('/');
        const std::string_view segment = target.substr(0, at);
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.emplace_back(segment);
        }
        target = at == std::string_view::npos ? "" : target.substr(at + 1);
    }
    std::string name;
    for (const auto& segment : segments)
        name += (name.empty() ? "" : "/") + segment;
    return name;
}

struct TRelationship {
    std::string Id, Type, Target;
};

std::vector<TRelationship> Relationships(TPackage& package, const std::string& part) {
    std::vector<TRelationship> found;
    const std::string name = RelationshipsOf(part);
    if (!package.Part(name))
        return found;
    const pugi::xml_document document = package.Xml(name);
    for (pugi::xml_node node : document.document_element().children())
        if (LocalName(node.name()) == "Relationship")
            found.push_back({node.attribute("Id").value(), node.attribute("Type").value(),
                             ResolveTarget(part, node.attribute("Target").value())});
    return found;
}

std::string WorkbookPart(TPackage& package) {
    // The first officeDocument relationship wins. Without one, the usual location is assumed, and
    // Xml then reports it if that part is missing.
    for (const auto& relationship : Relationships(package, ""))
        if (EndsWith(relationship.Type, kOfficeDocument))
            return relationship.Target;
    return "xl/workbook.xml";
}

// The text of a string item: its runs, without phonetic hints.
std::string StringItemText(const pugi::xml_node& item) {
    std::string text;
    // Only direct t children and the t of each r run count, so phonetic runs and other children
    // add nothing.
    for (pugi::xml_node node : item.children()) {
        const std::string_view name = LocalName(node.name());
        if (name == "t")
            text += node.child_value();
        else if (name == "r")
            text += Child(node, "t").child_value();
    }
    return text;
}

std::vector<std::string> SharedStrings(TPackage& package, const std::string& part) {
    std::vector<std::string> strings;
    const pugi::xml_document document = package.Xml(part);
    for (pugi::xml_node item : document.document_element().children())
        if (LocalName(item.name()) == "si")
            strings.push_back(StringItemText(item));
    return strings;
}

// "BC12" -> column 55, row 12; false for anything else.
bool ParseReference(std::string_view text, int& column, int& row) {
    column = 0;
    std::size_t i = 0;
    // Only upper-case letters are column letters: BC gives 2 × 26 + 3 = 55. The check inside the
    // loop stops long letter runs before the int can overflow.
    for (; i < text.size() && text[i] >= 'A' && text[i] <= 'Z'; ++i) {
        column = column * 26 + (text[i] - 'A' + 1);
        if (column > kMaxColumn)
            return false;
    }
    return i > 0 && TryStrToInt(text.substr(i), row) && row >= 1 && row <= kMaxRow &&
           text.substr(i).find_first_not_of("0123456789") == std::string_view::npos;
}

TSheetCell ReadCell(const pugi::xml_node& cell, const std::vector<std::string>& shared,
                    const std::string& where) {
    using TKind = TSheetCell::TKind;
    TSheetCell value;
    const std::string_view type = cell.attribute("t").value();
    const pugi::xml_node v = Child(cell, "v");
    // An inline string has no v element; its text comes from the is item, read like a shared
    // string.
    if (type == "inlineStr") {
        value.Kind = TKind::Text;
        value.Text = StringItemText(Child(cell, "is"));
        return value;
    }
    const std::string_view text = v.child_value();
    // Writers that do not calculate leave a formula's result out or empty.
    if (text.empty() && type != "s" && type != "str") {
        if (Child(cell, "f"))
            value.Kind = TKind::NoResult;
        return value;
    }
    if (type == "s") {
        int index = -1;
        // The index must name one of the shared strings read; a workbook without a shared strings
        // part has none, so any s cell fails.
        if (!TryStrToInt(text, index) || index < 0 || index >= static_cast<int>(shared.size()))
            throw TXlsxError(where + ": no shared string " + std::string(text));
        value.Kind = TKind::Text;
        value.Text = shared[static_cast<std::size_t>(index)];
    } else if (type == "str" || type == "d") {
        value.Kind = TKind::Text;
        value.Text = text;
    } else if (type == "e") {
        value.Kind = TKind::Error;
        value.Text = text;
    } else if (type == "b") {
        value.Kind = TKind::Boolean;
        value.Number = text == "1" ? 1 : 0;
    } else {
        // A type of n, a missing t and any unknown type are all read as numbers.
        value.Kind = TKind::Number;
        if (!TryStrToFloat(text, value.Number))
            throw TXlsxError(where + ": '" + std::string(text) + "' is not a number");
    }
    return value;
}

} // namespace

TSheetCells ReadXlsxFirstSheet(std::string_view bytes, int maxColumn) {
    TPackage package(bytes);
    const std::string workbookPart = WorkbookPart(package);
    const pugi::xml_document workbook = package.Xml(workbookPart);
    const pugi::xml_node first = Child(Child(workbook.document_element(), "sheets"), "sheet");
    if (!first)
        throw TXlsxError("the workbook has no worksheet");
    std::string sheetId;
    for (pugi::xml_attribute attribute : first.attributes())
        if (std::string_view(attribute.name()) != "id" && LocalName(attribute.name()) == "id")
            sheetId = attribute.value();

    std::string sheetPart, sharedPart;
    for (const auto& relationship : Relationships(package, workbookPart)) {
        // When several relationships match, the last one listed wins for both the sheet and the
        // shared strings.
        if (relationship.Id == sheetId)
            sheetPart = relationship.Target;
        if (EndsWith(relationship.Type, kSharedStrings))
            sharedPart = relationship.Target;
    }
    if (sheetPart.empty())
        throw TXlsxError("the workbook does not say where its first worksheet is");
    const std::vector<std::string> shared =
        sharedPart.empty() ? std::vector<std::string>{} : SharedStrings(package, sharedPart);

    TSheetCells cells;
    const pugi::xml_document sheet = package.Xml(sheetPart);
    int row = 0;
    for (pugi::xml_node rowNode : Child(sheet.document_element(), "sheetData").children()) {
        if (LocalName(rowNode.name()) != "row")
            continue;
        const pugi::xml_attribute r = rowNode.attribute("r");
        // A row without r follows the previous one: r=3 followed by an unnumbered row gives 4, and
        // a first row without r is row 1.
        if (!r)
            ++row;
        else if (!TryStrToInt(r.value(), row) || row < 1 || row > kMaxRow)
            throw TXlsxError(sheetPart + ": row number '" + r.value() + "'");
        // Columns restart in each row. A cell without r takes the column after the previous cell,
        // so C5 followed by an unreferenced cell gives column 4.
        int column = 0;
        for (pugi::xml_node cellNode : rowNode.children()) {
            if (LocalName(cellNode.name()) != "c")
                continue;
            const pugi::xml_attribute reference = cellNode.attribute("r");
            int cellRow = row;
            if (!reference)
                ++column;
            else if (!ParseReference(reference.value(), column, cellRow) || cellRow != row)
                throw TXlsxError(sheetPart + ": cell reference '" + reference.value() + "'");
            if (column > kMaxColumn)
                throw TXlsxError(sheetPart + ": too many cells in row " + std::to_string(row));
            // Cells past maxColumn still advance the column but are never read, so errors in their
            // content are not raised. A later cell at the same address replaces the earlier one.
            if (column <= maxColumn)
                cells[row][column] =
                    ReadCell(cellNode, shared,
                             "row " + std::to_string(row) + " column " + std::to_string(column));
        }
    }
    return cells;
}

} // namespace terravox
