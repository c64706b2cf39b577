#pragma once

// An INI file that grows at its end while a sounding runs, kept so that every
// change leaves a complete file on disk and a new record costs one small write
// whatever the file's length.

#include "base/FileMedium.h"
#include "base/IniFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace terravox {

// The file's content is held in memory. One section at a time is the growing
// one (the tail): it stands last in the file and its "Samples" entry is the
// file's last line, so an append replaces that line by the new entries and
// the new "Samples" line in a single write. Every other change replaces the
// whole file atomically. No file handle stays open between calls.
//
// When the file on disk is not what the store last wrote (another program
// touched it), the store reloads it before changing it. When a write of its
// own failed and may have left part of it behind, the store keeps its content
// and writes the whole file anew the next time: the disk never keeps a torn
// line of ours.
class TTvoFileStore {
public:
    using TEntries = std::vector<std::pair<std::string, std::string>>;

    // The medium must outlive the store.
    TTvoFileStore(std::filesystem::path fileName, IFileMedium& medium);

    const std::filesystem::path& FileName() const { return FFileName; }

    // Makes the content in memory that of the file on disk, reloading it when
    // the disk holds something else. Call before changing Model().
    void Sync();
    // The content, without the "Samples" line of the tail. Changes made here
    // reach the disk with Save().
    TIniFile& Model() { return FModel; }
    // Makes `section` the growing one: its "Samples" entry moves out of the
    // model, and the previous tail's goes back into it. Needs a Save().
    void SetTail(std::string_view section);
    // The value of the tail's "Samples" entry. Needs a Save().
    void SetTailSamples(std::string_view samples);
    // Replaces the file atomically with the content, the tail last.
    void Save();
    // Adds the entries, then "Samples" = `samples`, to the end of `section`.
    // One write at the old "Samples" line when the section is already the
    // tail, the file is as the store left it and no entry exists yet; a whole
    // new file otherwise. Starts from the file on disk when it changed (as
    // Sync): call it without unsaved changes in Model(). Throws TFileError,
    // leaving the file as it was.
    void Append(std::string_view section, const TEntries& entries, std::string_view samples);
    // Forgets the content; the next call reloads the file. Not while the disk
    // may hold part of a failed write of ours: the content is then what the
    // next change writes whole.
    void Invalidate() { FLoaded = FLoaded && FOwnWriteFailed; }

private:
    // A write of ours failed: rewrite the whole file next time, unless the
    // disk shows the file as it was before the write.
    void OwnWriteFailed();
    bool DiskAsLeft();
    void Load();
    void AppendEntries(std::string_view section, const TEntries& entries, std::string_view samples);
    // The fast path; false when the file is not as expected.
    bool TryAppendInPlace(const std::string& bytes);

    std::filesystem::path FFileName;
    IFileMedium& FMedium;
    TIniFile FModel;
    bool FLoaded = false;
    // The layout on disk differs from the model's (tail moved, reloaded).
    bool FNeedsSave = true;
    // The disk may hold part of a failed write of ours: the model, not the
    // disk, is the content.
    bool FOwnWriteFailed = false;
    std::string FTail;
    std::optional<std::string> FTailSamples;
    // What the store last left on disk: the file size and the bytes of the
    // tail's "Samples" line, which end the file.
    std::uintmax_t FSize = 0;
    std::string FTailBytes;
};

} // namespace terravox
