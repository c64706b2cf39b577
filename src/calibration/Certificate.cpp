/*
 * Checks certificates in calibration files by deciphering them and comparing the plain text with
 * the file's own date and serial number. GetCertificatePassPhrase chooses the pass phrase in a
 * fixed order: the environment variable, then the first config folder whose pass-phrase file has a
 * non-empty first line, then the built-in default. Both lookups are passed in as functions, so
 * callers can hand in ProcessEnvironment and ProcessFiles or their own. DecipherCertificate runs a
 * chain of steps: length bounds, ParseSalt, DecodeBase64Strict, DeriveKey, InitialVector,
 * DecipherCfb8, then Windows-1252 to UTF-8. Each step returns nothing on failure, and the chain
 * stops at the first empty result.
 */
#include "calibration/Certificate.h"

#include "base/Cp1252.h"
#include "base/TextFile.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace terravox {
namespace {

// The issuing software uses this same pass phrase; a site may override it
// (see GetCertificatePassPhrase) without a new build.
constexpr std::string_view DefaultCertificatePassPhrase =
    "Tv9#qL2!mZ7@wR4kP8%xN3^bH6&cJ1*dF5(gS0)Y";

// Three decimal digits for each of the eight salt bytes.
constexpr std::size_t SaltDigits = 24;
constexpr std::size_t SaltBytes = 8;
// Triple DES takes 24 key bytes, which are three 8-byte DES keys. Its block, and so the initial
// vector, is 8 bytes.
constexpr std::size_t KeyBytes = 24;
constexpr std::size_t BlockBytes = 8;
// Real certificates are some tens of characters; the bound keeps every length
// handed to the cipher well inside an int.
constexpr std::size_t MaxCertificateLength = 4096;

// Frees the cipher context whenever a TCipherCtx leaves scope, including on each early return of
// the cipher helpers.
struct TCipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using TCipherCtx = std::unique_ptr<EVP_CIPHER_CTX, TCipherCtxFree>;

using TBytes = std::vector<unsigned char>;

// Gives the text up to the first newline, with one trailing carriage return removed, so
// "abc\r\nxyz" gives "abc". A missing file or an empty first line gives nothing, even when later
// lines have text.
std::optional<std::string> FirstLine(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    std::string line = text->substr(0, text->find('\n'));
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    if (line.empty()) {
        return std::nullopt;
    }
    return line;
}

// A variable that is set to an empty string counts as unset.
std::optional<std::string> NonEmpty(std::optional<std::string> value) {
    if (value && value->empty()) {
        return std::nullopt;
    }
    return value;
}

// Folders come out in search order: the user folder first, then each system folder in the order it
// is listed.
std::vector<std::filesystem::path> ConfigFolders(const TEnvironmentLookup& environment) {
    std::vector<std::filesystem::path> folders;
    // Relative entries are ignored, as the base directory convention asks.
    const auto addAbsolute = [&folders](const std::string& folder) {
        std::filesystem::path path(folder);
        if (path.is_absolute()) {
            folders.push_back(path);
        }
    };
    if (const auto home = NonEmpty(environment("XDG_CONFIG_HOME"))) {
        addAbsolute(*home);
    }
    // This branch also runs when XDG_CONFIG_HOME is relative, since that adds nothing. A relative
    // HOME then makes a relative path, which addAbsolute drops as well.
    if (folders.empty()) {
        if (const auto home = NonEmpty(environment("HOME"))) {
            addAbsolute((std::filesystem::path(*home) / ".config").string());
        }
    }
    const std::string dirs = NonEmpty(environment("XDG_CONFIG_DIRS")).value_or("/etc/xdg");
    std::size_t start = 0;
    // Splits on ':' and skips empty pieces. For "/a::/b" this yields "/a" from 0 to 2, nothing at
    // 3, and "/b" from 4 to 6; then start becomes 7, which passes the size, and the loop ends.
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        if (end > start) {
            addAbsolute(dirs.substr(start, end - start));
        }
        start = end + 1;
    }
    return folders;
}

// Returns the index in the standard alphabet; '=' and every other character give -1.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

// Expects at least 24 characters, which DecipherCertificate guarantees. Each three-digit group is
// read as a decimal number, so "007" gives 7 and "256" fails.
std::optional<std::array<unsigned char, SaltBytes>> ParseSalt(std::string_view digits) {
    std::array<unsigned char, SaltBytes> salt{};
    for (std::size_t i = 0; i < SaltBytes; ++i) {
        int value = 0;
        for (std::size_t j = 0; j < 3; ++j) {
            const char c = digits[i * 3 + j];
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            value = value * 10 + (c - '0');
        }
        // The issuer writes bytes; a larger value is not a certificate of ours.
        if (value > 255) {
            return std::nullopt;
        }
        salt[i] = static_cast<unsigned char>(value);
    }
    return salt;
}

std::optional<std::array<unsigned char, KeyBytes>>
DeriveKey(const std::array<unsigned char, SaltBytes>& salt, std::string_view passPhrase) {
    // The hash input is the eight salt bytes followed by the pass phrase as Windows-1252 bytes. A
    // different order or encoding gives a different key.
    TBytes input(salt.begin(), salt.end());
    const std::string phrase = Utf8ToCp1252(passPhrase);
    input.insert(input.end(), phrase.begin(), phrase.end());
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestLength = 0;
    if (EVP_Digest(input.data(), input.size(), digest.data(), &digestLength, EVP_sha512(),
                   nullptr) != 1 ||
        digestLength < KeyBytes) {
        return std::nullopt;
    }
    std::array<unsigned char, KeyBytes> key{};
    std::copy_n(digest.begin(), KeyBytes, key.begin());
    return key;
}

// Triple DES in CFB-8 mode: any length, no padding.
std::optional<TBytes> DecipherCfb8(const std::array<unsigned char, KeyBytes>& key,
                                   const std::array<unsigned char, BlockBytes>& iv,
                                   const TBytes& input) {
    const TCipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx ||
        EVP_DecryptInit_ex(ctx.get(), EVP_des_ede3_cfb8(), nullptr, key.data(), iv.data()) != 1) {
        return std::nullopt;
    }
    // CFB-8 works byte by byte, so the plain text is as long as the cipher text. The extra block
    // is headroom for the final call, and the resize keeps only the bytes actually written.
    TBytes output(input.size() + BlockBytes, 0);
    int written = 0;
    int last = 0;
    // The cast stays within int because DecipherCertificate caps the certificate at
    // MaxCertificateLength.
    if (EVP_DecryptUpdate(ctx.get(), output.data(), &written, input.data(),
                          static_cast<int>(input.size())) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), output.data() + written, &last) != 1) {
        return std::nullopt;
    }
    output.resize(static_cast<std::size_t>(written + last));
    return output;
}

// Enciphers one block of zero bytes in ECB mode with padding off. Any result other than exactly
// eight output bytes counts as failure.
std::optional<std::array<unsigned char, BlockBytes>>
InitialVector(const std::array<unsigned char, KeyBytes>& key) {
    const TCipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx ||
        EVP_EncryptInit_ex(ctx.get(), EVP_des_ede3_ecb(), nullptr, key.data(), nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
        return std::nullopt;
    }
    const std::array<unsigned char, BlockBytes> zeros{};
    std::array<unsigned char, BlockBytes * 2> out{};
    int written = 0;
    int last = 0;
    if (EVP_EncryptUpdate(ctx.get(), out.data(), &written, zeros.data(),
                          static_cast<int>(zeros.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out.data() + written, &last) != 1 ||
        written + last != static_cast<int>(BlockBytes)) {
        return std::nullopt;
    }
    std::array<unsigned char, BlockBytes> iv{};
    std::copy_n(out.begin(), BlockBytes, iv.begin());
    return iv;
}

} // namespace

TEnvironmentLookup ProcessEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        // Only read, never changed by this program, so no other thread races it.
        const char* value = std::getenv(name.c_str()); // NOLINT(concurrency-mt-unsafe)
        if (value == nullptr) {
            return std::nullopt;
        }
        return std::string(value);
    };
}

TFileLookup ProcessFiles() {
    return [](const std::filesystem::path& path) { return ReadFileBytes(path); };
}

std::string GetCertificatePassPhrase(const TEnvironmentLookup& environment,
                                     const TFileLookup& files) {
    // The environment variable takes precedence over any file. The folder search uses the same
    // lookup, so a given environment also steers XDG_CONFIG_HOME and XDG_CONFIG_DIRS.
    if (auto fromEnvironment = NonEmpty(environment(CertificatePassPhraseVariable))) {
        return *fromEnvironment;
    }
    for (const auto& folder : ConfigFolders(environment)) {
        // An unreadable file, or one whose first line is empty, moves the search on to the next
        // folder.
        if (auto line = FirstLine(files(folder / CertificatePassPhraseFile))) {
            return *line;
        }
    }
    return std::string(DefaultCertificatePassPhrase);
}

std::optional<std::string> DecodeBase64Strict(std::string_view text) {
    // An empty text passes every check and decodes to an empty string.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    // At most two trailing '=' count as padding. Any further '=' stays among the data characters,
    // where Base64Value rejects it.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    std::string result;
    result.reserve(text.size() / 4 * 3);
    const std::size_t dataChars = text.size() - padding;
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (std::size_t i = 0; i < dataChars; ++i) {
        const int value = Base64Value(text[i]);
        if (value < 0) {
            return std::nullopt;
        }
        // Bits build up six at a time, and a byte is emitted whenever eight are available. Older
        // bits shift out of the 32-bit word, which does no harm because only the low bits are
        // read. Four characters give 24 bits and three bytes; three characters plus '=' give 18
        // bits, two bytes and two leftover bits.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            result.push_back(static_cast<char>((bits >> bitCount) & 0xFFU));
        }
    }
    // Bits left over after the last whole byte must be zero, so each byte
    // string has exactly one accepted text.
    if (bitCount > 0 && (bits & ((1U << bitCount) - 1U)) != 0) {
        return std::nullopt;
    }
    return result;
}

std::optional<std::string> DecipherCertificate(std::string_view certificate,
                                               std::string_view passPhrase) {
    // A certificate of exactly 24 digits passes this check with an empty remainder. It deciphers
    // to an empty text, so CertificateMatches never accepts it.
    if (certificate.size() < SaltDigits || certificate.size() > MaxCertificateLength) {
        return std::nullopt;
    }
    const auto salt = ParseSalt(certificate.substr(0, SaltDigits));
    if (!salt) {
        return std::nullopt;
    }
    const auto cipherText = DecodeBase64Strict(certificate.substr(SaltDigits));
    if (!cipherText) {
        return std::nullopt;
    }
    const auto key = DeriveKey(*salt, passPhrase);
    if (!key) {
        return std::nullopt;
    }
    const auto iv = InitialVector(*key);
    if (!iv) {
        return std::nullopt;
    }
    const auto plain = DecipherCfb8(*key, *iv, TBytes(cipherText->begin(), cipherText->end()));
    if (!plain) {
        return std::nullopt;
    }
    return Cp1252ToUtf8(std::string(plain->begin(), plain->end()));
}

bool CertificateMatches(std::string_view certificate, std::string_view calDateStr,
                        std::string_view serialNumber, std::string_view passPhrase) {
    if (certificate.empty()) {
        return false;
    }
    const auto plain = DecipherCertificate(certificate, passPhrase);
    if (!plain) {
        return false;
    }
    // Splits at the first comma, so the date must contain no comma to match. A serial number that
    // contains commas, such as "cone, module", is still compared whole.
    const std::size_t comma = plain->find(',');
    if (comma == std::string::npos) {
        return false;
    }
    return std::string_view(*plain).substr(0, comma) == calDateStr &&
           std::string_view(*plain).substr(comma + 1) == serialNumber;
}

} // namespace terravox
