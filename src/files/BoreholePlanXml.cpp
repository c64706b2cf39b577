// The plan file: root "BorePlan" in the namespace "Terravox", one element
// "Borehole" + n a point, numbers with "." whatever the locale.
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "files/BoreholePlan.h"

#include <pugixml.hpp>

#include <cmath>
#include <optional>

namespace terravox {

namespace {

// Element names shared by the writer and the reader, so a change here changes both sides of a
// round trip.
constexpr const char* kRoot = "BorePlan";
constexpr const char* kNamespace = "Terravox";
constexpr const char* kPointPrefix = "Borehole";
constexpr const char* kX = "X-Offset";
constexpr const char* kY = "Y-Offset";
constexpr const char* kNumber = "BoreholeNumber";
constexpr const char* kState = "BoreholeState";
constexpr const char* kFile = "Boreholefile";

// Points are numbered from 1, so point 3 is the element "Borehole3".
std::string PointName(int n) {
    return kPointPrefix + std::to_string(n);
}

// Builds the path used in error messages, for example "Borehole2/X-Offset".
std::string Where(int n, const char* child) {
    return PointName(n) + "/" + child;
}

// An absent child gives nothing, so the caller can fall back. A present value that TryStrToFloat
// refuses, or one that is not finite or exceeds kMaxPlanOffset in size, throws naming the element.
std::optional<double> ReadOffset(const pugi::xml_node& point, int n, const char* name) {
    const pugi::xml_node node = point.child(name);
    if (!node)
        return std::nullopt;
    double value = 0;
    const char* text = node.child_value();
    if (!TryStrToFloat(text, value))
        throw TBorePlanError(Where(n, name) + ": '" + text + "' is not a number");
    if (!std::isfinite(value) || std::fabs(value) > kMaxPlanOffset)
        throw TBorePlanError(Where(n, name) + ": the offset is beyond 10000000 m");
    return value;
}

// Works like ReadOffset for the integer number: absent gives nothing, and present text that
// TryStrToInt refuses throws.
std::optional<int> ReadNumber(const pugi::xml_node& point, int n) {
    const pugi::xml_node node = point.child(kNumber);
    if (!node)
        return std::nullopt;
    int value = 0;
    const char* text = node.child_value();
    if (!TryStrToInt(text, value))
        throw TBorePlanError(Where(n, kNumber) + ": '" + text + "' is not a valid integer value");
    return value;
}

// Collects pugixml's output chunks in order into Text, so a document can be saved to a string.
class TStringWriter final : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override {
        Text.append(static_cast<const char*>(data), size);
    }
    std::string Text;
};

} // namespace

// Parses with the encoding detected from the bytes, then checks the root element by name only; its
// namespace is not compared.
void TBorePlan::LoadBoreholeXML(std::string_view bytes) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    if (!parsed)
        throw TBorePlanError(std::string("not an XML document: ") + parsed.description() +
                             " at byte " + std::to_string(parsed.offset));
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != kRoot)
        throw TBorePlanError(std::string("no ") + kRoot + " element");

    // Everything is read before the plan changes, so a bad element leaves it whole.
    TPlanExtent extent;
    std::vector<TBoreHolePoint> points;
    TBoreHolePoint last;
    // Points are looked up by consecutive number, so the first missing BoreholeN ends the read.
    // With Borehole1, Borehole2 and Borehole4 only two points load, and at most kMaxPlanFilePoints
    // are read.
    for (int n = 1; n <= kMaxPlanFilePoints; ++n) {
        const pugi::xml_node node = root.child(PointName(n).c_str());
        if (!node)
            break;
        TBoreHolePoint point;
        const auto x = ReadOffset(node, n, kX);
        const auto y = ReadOffset(node, n, kY);
        const auto number = ReadNumber(node, n);
        // Only values present in the file widen the extent; carried-over values were already
        // folded when first read.
        if (x)
            extent.FoldX(*x);
        if (y)
            extent.FoldY(*y);
        // A missing value is the one last read for its element.
        point.X_Offset = last.X_Offset = x.value_or(last.X_Offset);
        point.Y_Offset = last.Y_Offset = y.value_or(last.Y_Offset);
        point.BoreholeNumber = last.BoreholeNumber = number.value_or(last.BoreholeNumber);
        // The state is read for each point and never carried over; the file name is set only when
        // its child exists.
        point.BoreholeState = BoreHoleStateFromText(node.child_value(kState));
        if (const pugi::xml_node file = node.child(kFile))
            point.Boreholefile = file.child_value();
        points.push_back(std::move(point));
    }
    // The points join the plan, and the plan is resized to the enlarged size of the whole file's
    // extent.
    AddPlaced(std::move(points), extent);
    Resize(EnlargedPlanAreaSize(extent));
}

// Returns false only when the path is not a regular file, including when its status cannot be
// read. An unreadable file or bad content throws, with content errors prefixed by the path.
bool TBorePlan::LoadBoreholeXMLfile(const std::filesystem::path& Filename) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(Filename, error))
        return false;
    const std::optional<std::string> bytes = ReadFileBytes(Filename);
    if (!bytes)
        throw TBorePlanError("cannot read " + Filename.string());
    try {
        LoadBoreholeXML(*bytes);
    } catch (const TBorePlanError& e) {
        throw TBorePlanError(Filename.string() + ": " + e.what());
    }
    return true;
}

// Writes the points in FPoints order, numbered from 1 without gaps, so LoadBoreholeXML reads every
// one back. Offsets carry six decimals. A point's file is written with its extension replaced by
// ".TVO", and left out when empty.
std::string TBorePlan::BoreholeXML() const {
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child(kRoot);
    root.append_attribute("xmlns") = kNamespace;
    int n = 0;
    for (const auto& point : FPoints) {
        pugi::xml_node node = root.append_child(PointName(++n).c_str());
        auto add = [&node](const char* name, const std::string& text) {
            node.append_child(name).text().set(text.c_str());
        };
        add(kX, MyFloatToStrF(point.X_Offset, 6));
        add(kY, MyFloatToStrF(point.Y_Offset, 6));
        add(kNumber, IntToStr(point.BoreholeNumber));
        add(kState, std::string(BoreHoleStateText(point.BoreholeState)));
        if (!point.Boreholefile.empty())
            add(kFile,
                std::filesystem::path(point.Boreholefile).replace_extension(".TVO").string());
    }
    // Saved as UTF-8 with a two-space indent, matching the declaration's encoding.
    TStringWriter writer;
    document.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
    return writer.Text;
}

// The whole document is built as text before ReplaceFileAtomically touches the file.
void TBorePlan::SaveBoreholeXMLfile(const std::filesystem::path& Filename) const {
    ReplaceFileAtomically(Filename, BoreholeXML());
}

} // namespace terravox
