/*
 * Builds a certificate string from a calibration date and a serial number, keyed by a pass phrase,
 * for test fixtures. The 8 salt bytes and the pass phrase are hashed with SHA-512, and the digest
 * is the triple-DES key. Encrypting one zero block in ECB mode gives the vector for CFB8
 * encryption of "date,serial". The result is the salt as three-digit decimal groups followed by
 * the base64 of the cipher text.
 */
#pragma once

// Makes certificates the way the issuing software does, for test fixtures only.
// Written against OpenSSL directly, apart from the code under test, so a fault
// shared by both cannot hide.

#include "base/Cp1252.h"
#include "base/NumberText.h"

#include <openssl/evp.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace terravox::testing {

inline std::string IssueCertificate(const std::string& calDate, const std::string& serialNumber,
                                    const std::string& passPhrase,
                                    const std::array<unsigned char, 8>& salt = {7, 0, 255, 31, 128,
                                                                                9, 64, 200}) {
    // The salt comes first in the hash input, then the pass phrase as CP1252 bytes, so a non-ASCII
    // character counts as one byte.
    std::vector<unsigned char> digestInput(salt.begin(), salt.end());
    const std::string phrase = Utf8ToCp1252(passPhrase);
    digestInput.insert(digestInput.end(), phrase.begin(), phrase.end());
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestLength = 0;
    if (EVP_Digest(digestInput.data(), digestInput.size(), digest.data(), &digestLength,
                   EVP_sha512(), nullptr) != 1) {
        throw std::runtime_error("digest");
    }

    const auto freeCtx = [](EVP_CIPHER_CTX* ctx) { EVP_CIPHER_CTX_free(ctx); };
    std::unique_ptr<EVP_CIPHER_CTX, decltype(freeCtx)> ctx(EVP_CIPHER_CTX_new(), freeCtx);
    std::array<unsigned char, 16> iv{};
    const std::array<unsigned char, 8> zeros{};
    int n = 0;
    // The three-key DES cipher takes a 24-byte key, so only the first 24 of the digest's 64 bytes
    // are used. Padding is off so one 8-byte block in gives exactly 8 bytes out.
    EVP_EncryptInit_ex(ctx.get(), EVP_des_ede3_ecb(), nullptr, digest.data(), nullptr);
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    if (EVP_EncryptUpdate(ctx.get(), iv.data(), &n, zeros.data(), 8) != 1 || n != 8) {
        throw std::runtime_error("initial vector");
    }

    const std::string plain = Utf8ToCp1252(calDate + "," + serialNumber);
    // CFB8 is a stream mode that gives one output byte per input byte, so the 8 spare bytes are
    // only headroom, and the resize trims back to n + last.
    std::vector<unsigned char> cipher(plain.size() + 8);
    // The context is reset before it is set up again with a different cipher and a vector.
    EVP_CIPHER_CTX_reset(ctx.get());
    EVP_EncryptInit_ex(ctx.get(), EVP_des_ede3_cfb8(), nullptr, digest.data(), iv.data());
    int last = 0;
    if (EVP_EncryptUpdate(ctx.get(), cipher.data(), &n,
                          reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), cipher.data() + n, &last) != 1) {
        throw std::runtime_error("cipher");
    }
    cipher.resize(static_cast<std::size_t>(n + last));

    // For 10 cipher bytes this gives 10 / 3 * 4 + 8 = 20, room for the 16 base64 characters plus
    // the terminating NUL that EVP_EncodeBlock adds; the length it returns excludes that NUL.
    std::vector<unsigned char> base64(cipher.size() / 3 * 4 + 8);
    const int length =
        EVP_EncodeBlock(base64.data(), cipher.data(), static_cast<int>(cipher.size()));

    std::string certificate;
    // Each byte is padded to three digits, 7 giving "007" and 255 giving "255", so the salt always
    // takes the first 24 characters.
    for (const unsigned char byte : salt) {
        const std::string digits = IntToStr(byte);
        certificate += std::string(3 - digits.size(), '0') + digits;
    }
    certificate.append(base64.begin(), base64.begin() + length);
    return certificate;
}

} // namespace terravox::testing
