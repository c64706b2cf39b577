#pragma once

// One GEF document (the Geotechnical Exchange Format of cone penetration
// tests and dissipation tests): its header records and its data block. The
// program fills one with the set_ operations and writes it; the reader fills
// one from a file and the get_ operations take it apart. Every document is
// an object of its own: nothing here is shared between documents.
//
// Texts are UTF-8 in memory; the writer turns them into Windows-1252.
// Columns and rows count from 1, as in the file.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terravox {

// The most columns a document has; a file declaring more is refused.
inline constexpr int GefMaxColumns = 1024;
// The void written for a column that declares none: beyond what any CPT or
// dissipation quantity reaches.
inline constexpr double GefDefaultVoid = -99999999.0;

// A number as GEF files write them: blanks around, an optional sign, "."
// decimals, an optional exponent ("1.2000e+000", "000040"); never NaN or
// infinite, never the process's decimal separator.
bool GefReadNumber(std::string_view text, double& value);

// One header line: its values, unescaped, without surrounding blanks. For an
// indexed keyword the first field is the index.
struct TGefRecord {
    std::vector<std::string> Fields;
    // The file line it was read from; 0 when set by the program.
    int Line = 0;
};

class TGefDocument {
public:
    // Keyword (upper case) -> index -> record. A keyword that is not indexed
    // keeps its one record under index 0.
    using TRecords = std::map<std::string, std::map<std::int64_t, TGefRecord>, std::less<>>;

    // Keywords whose first value is an index, so that one record per index is
    // kept (COLUMNINFO, COLUMNVOID, MEASUREMENTTEXT, MEASUREMENTVAR, CHILD, ...).
    static bool IsIndexedKeyword(std::string_view keyword);
    // Keywords a file may repeat without an index (COMMENT): each set adds a
    // record, numbered from 1 in the order set, instead of replacing one.
    static bool IsListKeyword(std::string_view keyword);

    // ---- Records by keyword -------------------------------------------------
    // Sets a record, replacing the one with the same keyword (and index), or
    // adding one for a list keyword. The
    // keyword is taken case-insensitively; for an indexed keyword `fields`
    // starts with the index, and a first field that is not an integer throws
    // std::invalid_argument.
    void SetRecord(std::string_view keyword, std::vector<std::string> fields, int line = 0);
    const TGefRecord* FindRecord(std::string_view keyword, std::int64_t index = 0) const;
    // The indexes present for an indexed keyword, ascending.
    std::vector<std::int64_t> Indexes(std::string_view keyword) const;
    void RemoveRecord(std::string_view keyword, std::int64_t index = 0);
    const TRecords& Records() const { return FRecords; }
    // Field `field` (from 0) of a record, when present.
    std::optional<std::string> FieldText(std::string_view keyword, std::int64_t index,
                                         std::size_t field) const;
    // The same read as a number; nothing when absent or not a number.
    std::optional<double> FieldNumber(std::string_view keyword, std::int64_t index,
                                      std::size_t field) const;

    // ---- Filling (the program's writer) -------------------------------------
    // Sizes the data block; cells stay unset (written as the column's void)
    // and take no memory until set. Throws std::out_of_range for counts below
    // 0 or columns above GefMaxColumns.
    void init_gef_for_editing(int columns, int scans);
    void set_columninfo(int column, std::string_view unit, std::string_view name, int number);
    void set_columnvoid(int column, double value);
    void set_os(std::string_view text);
    void set_xyid(int code, double x, double y, double dx, double dy);
    void set_zid(int code, double height, double dz);
    void set_projectid(std::string_view type, std::string_view number, std::string_view sub);
    void set_projectname(std::string_view text);
    void set_testid(std::string_view text);
    void set_companyid(std::string_view name, std::string_view address, int countryCode);
    void set_fileowner(std::string_view text);
    void set_filedate(int year, int month, int day);
    void set_startdate(int year, int month, int day);
    void set_starttime(int hour, int minute, float second);
    void set_procedurecode(std::string_view code, int release, int version, int update,
                           std::string_view text);
    void set_reportcode(std::string_view code, int release, int version, int update,
                        std::string_view text);
    void set_measurementtext(int number, std::string_view text, std::string_view description);
    void set_measurementvar(int number, float value, std::string_view unit,
                            std::string_view description);
    void set_child(int number, std::string_view fileName, double value, std::string_view unit,
                   std::string_view quantity, int quantityNumber, std::string_view text);
    void set_parent(std::string_view fileName, double value, std::string_view unit,
                    std::string_view quantity, int quantityNumber, std::string_view text);
    void set_firstscan(std::int64_t scan);
    void set_lastscan(std::int64_t scan);
    void set_reportdataformat(std::string_view text);
    // One cell; the block grows to hold it. A NaN or infinite value leaves the
    // cell unset. Throws std::out_of_range for a column outside
    // 1..GefMaxColumns or a row below 1.
    void set_data(int column, int row, double value);
    // Appends a row of get_column() cells (NaN: unset), as a reader does:
    // its rows are the records present. Throws std::invalid_argument for a
    // row of another width.
    void AppendRow(const std::vector<double>& cells);

    // Writes the document as a GEF file: complete or not at all (a temporary
    // file renamed over the target). Throws TFileError when the file cannot
    // be written, std::invalid_argument as GefText does.
    void write_gef(const std::filesystem::path& fileName) const;

    // ---- Reading ------------------------------------------------------------
    bool get_gefid_flag() const;
    // Columns of the data block (the COLUMNINFO indexes 1..n of a file read).
    int get_column() const { return FColumns; }
    bool get_columninfo_flag(int column) const;
    int get_columninfo_nummer(int column) const; // quantity number, 0 when absent
    std::string get_columninfo_unit(int column) const;
    std::string get_columninfo_name(int column) const;
    bool get_columnvoid_flag(int column) const;
    // The declared void, GefDefaultVoid when the column declares none.
    double get_columnvoid(int column) const;
    // Rows of the data block: the records present in a file read, whatever
    // FIRSTSCAN/LASTSCAN say.
    int get_rows() const { return FRows; }
    // The declared scan records (1 and 0 when absent or not integers).
    bool get_firstscan_flag() const;
    std::int64_t get_firstscan() const;
    bool get_lastscan_flag() const;
    std::int64_t get_lastscan() const;
    // A cell; an unset cell and one outside the block give the column's void.
    double get_data(int column, int row) const;
    // The cell is unset, outside the block, or equals the declared void.
    bool is_void(int column, int row) const;

    bool get_reportcode_flag() const;
    std::string get_reportcode_code() const;
    bool get_procedurecode_flag() const;
    std::string get_procedurecode_code() const;
    bool get_projectid_flag() const;
    std::string get_projectid_type() const;
    std::string get_projectid_nummer() const;
    bool get_projectname_flag() const;
    std::string get_projectname() const;
    bool get_testid_flag() const;
    std::string get_testid() const;
    bool get_measurementtext_flag(int number) const;
    std::string get_measurementtext_tekst(int number) const;
    bool get_measurementvar_flag(int number) const;
    // The value, 0 when absent or not a number ("-").
    double get_measurementvar_waarde(int number) const;
    // The description text (its fourth value).
    std::string get_measurementvar_grootheid(int number) const;
    // Date and time records whose values all read as numbers.
    bool get_startdate_flag() const;
    int get_startdate_jaar() const;
    int get_startdate_maand() const;
    int get_startdate_dag() const;
    bool get_filedate_flag() const;
    int get_filedate_jaar() const;
    int get_filedate_maand() const;
    int get_filedate_dag() const;
    bool get_starttime_flag() const;
    int get_starttime_uur() const;
    int get_starttime_minuut() const;
    double get_starttime_seconde() const;
    bool get_parent_flag() const;
    std::string get_parent_reference() const;
    double get_parent_value() const; // 0 when absent or not a number
    // CHILD records: file name and value by index.
    std::vector<std::int64_t> get_child_numbers() const;
    std::string get_child_reference(int number) const;
    double get_child_value(int number) const;

private:
    void SetText(std::string_view keyword, std::string_view text);
    void SetCode(std::string_view keyword, std::string_view code, int release, int version,
                 int update, std::string_view text);
    void SetDate(std::string_view keyword, int year, int month, int day);
    bool DateFlag(std::string_view keyword) const;
    int IntField(std::string_view keyword, std::int64_t index, std::size_t field) const;
    std::string TextField(std::string_view keyword, std::int64_t index, std::size_t field) const;
    double Cell(int column, int row) const; // NaN when unset or outside
    // Keeps the number of a COLUMNVOID record, which every cell is compared
    // with, parsed once.
    void NoteColumnVoid(std::int64_t column);

    TRecords FRecords;
    int FColumns = 0;
    int FRows = 0;
    // Per column, per row; NaN marks an unset cell, and a column may be
    // shorter than FRows (the rest unset).
    std::vector<std::vector<double>> FData;
    // The COLUMNVOID records that hold a number, by column.
    std::map<std::int64_t, double> FColumnVoids;
};

// A new, empty document; free_gef ends it. Documents are independent, so
// several can be filled or read at the same time.
std::unique_ptr<TGefDocument> init_gef();
void free_gef(std::unique_ptr<TGefDocument>& document);

} // namespace terravox
