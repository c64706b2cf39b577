/*
 * Checks the calibration certificate routines against their expected results. DecipherCertificate
 * turns a certificate back into its date and serial text, and CertificateMatches compares a
 * certificate with a given date and serial. DecodeBase64Strict does the Base64 decoding, and
 * GetCertificatePassPhrase finds the pass phrase. A known answer made with an outside tool pins
 * the cipher, and IssueCertificate from the test support makes fresh certificates for the other
 * cases. The pass-phrase tests hand the lookup a fake environment and file set through two
 * callbacks, so no real variable or file is read.
 */
#include "calibration/Certificate.h"

#include "CertificateIssuer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace terravox {
namespace {

using testing::IssueCertificate;

// Forty characters, the same length the default pass phrase must have. Every certificate in this
// file is issued and checked with it.
const std::string PassPhrase = "Known answer pass phrase, forty chars.!!";

// Made with the openssl command line tool (dgst -sha512, enc -des-ede3 -nopad
// for the initial vector, enc -des-ede3-cfb8) for salt 1 2 3 250 0 17 99 128.
const std::string KnownAnswer = "001002003250000017099128Fvcp1TtBkacFP7jQssphkIUK";

// The first 24 characters are the salt, written as eight three-digit groups, and the rest is the
// Base64 cipher text. Deciphering gives the date and the serial joined by one comma.
TEST(Certificate, KnownAnswerDeciphersToDateAndSerial) {
    EXPECT_EQ(DecipherCertificate(KnownAnswer, PassPhrase), "01-02-2020,S10.123");
    EXPECT_TRUE(CertificateMatches(KnownAnswer, "01-02-2020", "S10.123", PassPhrase));
    // The test issuer agrees with the independent tool.
    EXPECT_EQ(IssueCertificate("01-02-2020", "S10.123", PassPhrase, {1, 2, 3, 250, 0, 17, 99, 128}),
              KnownAnswer);
}

// Each case below differs from the certified pair in exactly one way. That way is the year, the
// last serial digit, the letter case, a trailing blank on either text, or both texts empty. All of
// them must be refused, so matching does no trimming and no case folding.
TEST(Certificate, AcceptsOnlyTheExactDateAndSerial) {
    const std::string certificate = IssueCertificate("01-02-2020", "S10.123", PassPhrase);
    EXPECT_TRUE(CertificateMatches(certificate, "01-02-2020", "S10.123", PassPhrase));
    struct TCase {
        const char* date;
        const char* serial;
    };
    for (const TCase& c : {TCase{"01-02-2021", "S10.123"}, TCase{"01-02-2020", "S10.124"},
                           TCase{"01-02-2020", "s10.123"}, TCase{"01-02-2020 ", "S10.123"},
                           TCase{"01-02-2020", "S10.123 "}, TCase{"", ""}}) {
        EXPECT_FALSE(CertificateMatches(certificate, c.date, c.serial, PassPhrase))
            << c.date << "|" << c.serial;
    }
}

TEST(Certificate, SerialMayHoldCommasAndNonAsciiText) {
    // Split at the first comma only; the text is enciphered as Windows-1252.
    const std::string certificate = IssueCertificate("31-12-2019", "Kegel, 7 \u00e9", PassPhrase);
    EXPECT_TRUE(CertificateMatches(certificate, "31-12-2019", "Kegel, 7 \u00e9", PassPhrase));
}

// Both a phrase with one extra trailing character and the empty phrase must fail against a
// certificate issued with the real phrase.
TEST(Certificate, WrongPassPhraseIsRefused) {
    const std::string certificate = IssueCertificate("01-02-2020", "S10.123", PassPhrase);
    EXPECT_FALSE(CertificateMatches(certificate, "01-02-2020", "S10.123", PassPhrase + "x"));
    EXPECT_FALSE(CertificateMatches(certificate, "01-02-2020", "S10.123", ""));
}

// Five corruptions are tried: one salt digit, one cipher character, the last four characters cut,
// the first character cut, and the empty text.
TEST(Certificate, TamperedCertificateTextIsRefused) {
    const std::string certificate = IssueCertificate("01-02-2020", "S10.123", PassPhrase);
    // Makes sure index 26, two characters past the 24-character salt, exists before it is changed.
    ASSERT_GT(certificate.size(), 30u);
    std::string saltChanged = certificate;
    // Swapping '1' and '2' keeps the salt all digits and every group valid. The refusal must then
    // come from the changed salt, not from a format error.
    saltChanged[2] = saltChanged[2] == '1' ? '2' : '1';
    std::string cipherChanged = certificate;
    // Swapping 'A' and 'B' stays inside the Base64 alphabet, so the refusal must come from the
    // cipher check and not from the decoder.
    cipherChanged[26] = cipherChanged[26] == 'A' ? 'B' : 'A';
    for (const std::string& bad :
         {saltChanged, cipherChanged, certificate.substr(0, certificate.size() - 4),
          certificate.substr(1), std::string()}) {
        EXPECT_FALSE(CertificateMatches(bad, "01-02-2020", "S10.123", PassPhrase)) << bad;
    }
}

// Each text breaks one rule of the format. The rules are: 24 salt digits in three-digit groups of
// at most 255, a body whose length is a multiple of four, padding only at the end, only Base64
// characters, and no 5000-character body. For every one, DecipherCertificate must give an empty
// optional and CertificateMatches must refuse.
TEST(Certificate, MalformedTextNeverDeciphers) {
    const std::string salt = KnownAnswer.substr(0, 24);
    const std::string body = KnownAnswer.substr(24);
    for (const std::string& bad : {
             std::string("00100200325000001709912"),              // short salt
             "00100200325600001709912" + std::string("8") + body, // salt group 256
             "0010020032500000170991x8" + body,                   // not a digit
             " 01002003250000017099128" + body,                   // blank in the salt
             salt + body.substr(0, body.size() - 1),              // length not 4n
             salt + body + "\n",                                  // stray character
             salt + "Fvcp1TtB*acFP7jQssphkIUK",                   // outside the alphabet
             salt + "Fvcp1TtBkacFP7jQssphk=UK",                   // padding in the middle
             salt + std::string(5000, 'A'),                       // unreasonably long
         }) {
        EXPECT_FALSE(DecipherCertificate(bad, PassPhrase)) << bad;
        EXPECT_FALSE(CertificateMatches(bad, "01-02-2020", "S10.123", PassPhrase)) << bad;
    }
    // An undecipherable certificate must not pass for a device with empty texts.
    EXPECT_FALSE(CertificateMatches(salt + "!!!!", "", "", PassPhrase));
}

// Strict decoding sets several rules. The length must be a multiple of four. '=' may only be the
// last one or two characters, and "====" and "T===" are refused. Bits left unused by the last
// symbol must be zero: in "TR==" the R carries a set low bit, and in "TWF=" the F does. Only the
// standard alphabet is allowed, so the URL-safe "-_" is refused. No whitespace is skipped. Empty
// input is valid and decodes to empty.
TEST(Certificate, Base64IsDecodedStrictly) {
    EXPECT_EQ(DecodeBase64Strict(""), "");
    EXPECT_EQ(DecodeBase64Strict("TWFu"), "Man");
    EXPECT_EQ(DecodeBase64Strict("TWE="), "Ma");
    EXPECT_EQ(DecodeBase64Strict("TQ=="), "M");
    // '+' is 62 and '/' is 63. The bits 111110 111111 111110 111111 regroup into the bytes 0xfb
    // 0xff 0xbf.
    EXPECT_EQ(DecodeBase64Strict("+/+/"), "\xfb\xff\xbf");
    for (const char* bad : {"TQ", "TQ=", "TQ===", "T===", "====", "TR==", "TWF=", "TW E", "TWFu\r",
                            "TQ==TWFu", "TW-_"}) {
        EXPECT_FALSE(DecodeBase64Strict(bad)) << bad;
    }
}

// Holds the environment variables and the files the pass-phrase lookup is allowed to see, keyed by
// variable name and by path string.
struct TFakeWorld {
    std::map<std::string, std::string> Environment;
    std::map<std::string, std::string> Files;

    // The lambda captures this, so it sees later edits to Environment. It must not outlive the
    // world object.
    TEnvironmentLookup Env() const {
        return [this](const std::string& name) -> std::optional<std::string> {
            const auto found = Environment.find(name);
            return found == Environment.end() ? std::nullopt : std::optional(found->second);
        };
    }
    TFileLookup FileReader() const {
        return [this](const std::filesystem::path& path) -> std::optional<std::string> {
            // Keys are compared as whole path strings, so tests must spell paths exactly as the
            // lookup builds them.
            const auto found = Files.find(path.string());
            return found == Files.end() ? std::nullopt : std::optional(found->second);
        };
    }
    std::string PassPhrase() const { return GetCertificatePassPhrase(Env(), FileReader()); }
};

// With no variable and no file set, the built-in phrase is used. It must be 40 characters, each
// between '!' and '~', so no blanks or control characters.
TEST(CertificatePassPhrase, DefaultIsFortyPrintableCharacters) {
    const TFakeWorld world;
    const std::string phrase = world.PassPhrase();
    EXPECT_EQ(phrase.size(), 40u);
    for (const char c : phrase) {
        EXPECT_TRUE(c > ' ' && c < 127) << int(c);
    }
}

// The assertions below fix this order. A non-empty TERRAVOX_CERT_PASSPHRASE comes first. Next is
// the file under XDG_CONFIG_HOME, then the one under HOME/.config, then each absolute folder of
// XDG_CONFIG_DIRS in turn. A file counts only when its first line is non-empty, and only that line
// is used, without its line end.
TEST(CertificatePassPhrase, LookupOrderEnvironmentThenUserThenSystemFolders) {
    TFakeWorld world;
    world.Environment["HOME"] = "/home/op";
    world.Environment["XDG_CONFIG_DIRS"] = "/opt/cfg:relative/ignored:/etc/site";
    world.Files["relative/ignored/terravox/certificate-passphrase"] = "never";
    world.Files["/etc/site/terravox/certificate-passphrase"] = "from site\r\nsecond line\r\n";
    // The relative folder is skipped even though its file exists. From the site file, only "from
    // site", without CR LF, is taken.
    EXPECT_EQ(world.PassPhrase(), "from site");

    // The earlier folder's file starts with an empty line, so it gives nothing and the later site
    // folder still wins.
    world.Files["/opt/cfg/terravox/certificate-passphrase"] = "\r\nempty first line";
    EXPECT_EQ(world.PassPhrase(), "from site");

    world.Files["/home/op/.config/terravox/certificate-passphrase"] = "from home";
    EXPECT_EQ(world.PassPhrase(), "from home");

    world.Environment["XDG_CONFIG_HOME"] = "/xdg/home";
    world.Files["/xdg/home/terravox/certificate-passphrase"] = "from xdg home\n";
    EXPECT_EQ(world.PassPhrase(), "from xdg home");

    // An empty variable counts as unset, so the file is still used.
    world.Environment["TERRAVOX_CERT_PASSPHRASE"] = "";
    EXPECT_EQ(world.PassPhrase(), "from xdg home");
    // The variable's value is used exactly as set, with its surrounding blanks.
    world.Environment["TERRAVOX_CERT_PASSPHRASE"] = " from the environment ";
    EXPECT_EQ(world.PassPhrase(), " from the environment ");
}

// With XDG_CONFIG_DIRS unset, /etc/xdg is the system folder searched.
TEST(CertificatePassPhrase, SystemFolderDefaultsToEtcXdg) {
    TFakeWorld world;
    world.Files["/etc/xdg/terravox/certificate-passphrase"] = "system";
    EXPECT_EQ(world.PassPhrase(), "system");
}

} // namespace
} // namespace terravox
