#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace terravox::loggersim {

// The master side of a pseudo-terminal in raw mode, with a symbolic link to
// its slave where a serial device would be, so a program opens the link as
// it would a real port. The link goes when the object does.
class TPseudoTerminal {
public:
    // Throws std::runtime_error when the terminal or the link cannot be made;
    // an existing symbolic link at `linkPath` is replaced, any other file is not.
    explicit TPseudoTerminal(const std::filesystem::path& linkPath);
    ~TPseudoTerminal();
    TPseudoTerminal(const TPseudoTerminal&) = delete;
    TPseudoTerminal& operator=(const TPseudoTerminal&) = delete;

    int MasterFd() const { return FMaster; }
    const std::string& SlaveName() const { return FSlaveName; }

    // False while no program has the slave open: what is written then would
    // wait in the terminal and reach the next program as stale lines.
    bool SlaveOpen() const;
    // The baud rate the program on the slave side set, read from the master
    // (the pair shares its settings); 0 when unknown.
    int SlaveBaudRate() const;

    // Non-blocking; what the terminal would not take is lost, as on a wire.
    void Write(std::string_view bytes);
    // Reads what is waiting; empty when nothing is.
    std::string Read();

private:
    int FMaster = -1;
    std::string FSlaveName;
    std::filesystem::path FLink;
};

} // namespace terravox::loggersim
