#pragma once

// The certificate of a calibration file: the file's own calibration date and
// serial number, enciphered by the software that issues calibration files.
// This program only checks certificates; it never makes them.
//
// Form: 24 decimal digits (eight salt bytes, three digits each) followed by
// Base64 of the Triple DES CFB-8 cipher text of "<CalDate>,<SerialNumber>"
// in Windows-1252. Key: the first 24 bytes of SHA-512 over the salt bytes and
// the pass phrase; initial vector: eight zero bytes enciphered with that key.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace terravox {

// Looks up an environment variable; nothing when it is not set.
using TEnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The environment of this process.
TEnvironmentLookup ProcessEnvironment();

// Reads one file; nothing when it is missing or unreadable. Injected so the
// pass-phrase lookup can be tested without touching the user's folders.
using TFileLookup = std::function<std::optional<std::string>(const std::filesystem::path& path)>;

// The file reader of this process.
TFileLookup ProcessFiles();

// The environment variable and the file (under each XDG config folder) that
// may hold the pass phrase.
inline constexpr const char* CertificatePassPhraseVariable = "TERRAVOX_CERT_PASSPHRASE";
inline constexpr const char* CertificatePassPhraseFile = "terravox/certificate-passphrase";

// The pass phrase certificates are checked with: the environment variable when
// set and not empty, else the first non-empty first line of the pass-phrase
// file in $XDG_CONFIG_HOME (default ~/.config) and then in each folder of
// $XDG_CONFIG_DIRS (default /etc/xdg), else the built-in default. The text is
// UTF-8; it is used as Windows-1252 bytes. Never log, show or store the result.
std::string GetCertificatePassPhrase(const TEnvironmentLookup& environment,
                                     const TFileLookup& files);

// Strict Base64 (standard alphabet, "=" padding, length a multiple of four,
// unused bits zero); nothing for any other text.
std::optional<std::string> DecodeBase64Strict(std::string_view text);

// The plain text of a certificate as UTF-8; nothing when the salt is not
// 24 digits of eight values 0..255, the rest is not Base64, the text is
// unreasonably long or the cipher fails.
std::optional<std::string> DecipherCertificate(std::string_view certificate,
                                               std::string_view passPhrase);

// True exactly when the certificate deciphers to the given date, a comma and
// the given serial number (exact, case-sensitive). An empty or undecipherable
// certificate, or a plain text without a comma, never matches.
bool CertificateMatches(std::string_view certificate, std::string_view calDateStr,
                        std::string_view serialNumber, std::string_view passPhrase);

} // namespace terravox
