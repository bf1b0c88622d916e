/*
 * Checks that ensureCertificate makes a certificate and key in a folder that does not exist yet,
 * and when it makes them anew. OpenSSL reads the result back to check the host names. Whether
 * files were kept or replaced is judged by comparing the certificate's text before and after a
 * second call.
 */
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "server/common/SecureRandom.h"
#include "server/web/Certificate.h"

namespace server::web {
namespace {

struct CertificateTest : ::testing::Test {
    void SetUp() override {
        // Only the path is made here; creating the folder, parent included, is left to
        // ensureCertificate.
        folder = std::filesystem::temp_directory_path() / ("ludo-cert-" + randomHex(6)) / "data";
    }
    void TearDown() override { std::filesystem::remove_all(folder.parent_path()); }
    std::filesystem::path folder;
};

TEST_F(CertificateTest, MadeOnceWithAPrivateKeyAndTheHostNames) {
    auto files = ensureCertificate(folder, {"localhost", "127.0.0.1", "::1"});
    ASSERT_TRUE(files) << files.error();
    struct stat info {};
    ASSERT_EQ(::stat(files->keyFile.c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    FILE* in = std::fopen(files->certFile.c_str(), "r");
    ASSERT_NE(in, nullptr);
    X509* cert = PEM_read_X509(in, nullptr, nullptr, nullptr);
    std::fclose(in);
    ASSERT_NE(cert, nullptr);
    EXPECT_EQ(X509_check_host(cert, "localhost", 0, 0, nullptr), 1);
    EXPECT_EQ(X509_check_ip_asc(cert, "127.0.0.1", 0), 1);
    EXPECT_EQ(X509_check_ip_asc(cert, "::1", 0), 1);
    // These checks return 1 for a match, and 0 or a negative number otherwise, hence the
    // comparison with 1.
    EXPECT_NE(X509_check_host(cert, "example.com", 0, 0, nullptr), 1);
    X509_free(cert);

    // A later start keeps the same files.
    std::ifstream first(files->certFile);
    const std::string before((std::istreambuf_iterator<char>(first)), {});
    // The shorter host list makes no difference: existing files win over the names asked for.
    auto again = ensureCertificate(folder, {"localhost"});
    ASSERT_TRUE(again);
    std::ifstream second(again->certFile);
    EXPECT_EQ(before, std::string((std::istreambuf_iterator<char>(second)), {}));
}

TEST_F(CertificateTest, AMissingKeyMakesBothAgain) {
    auto files = ensureCertificate(folder, {"localhost"});
    ASSERT_TRUE(files);
    std::ifstream first(files->certFile);
    const std::string before((std::istreambuf_iterator<char>(first)), {});
    // A certificate is of no use without its key, so the pair must be replaced together.
    std::filesystem::remove(files->keyFile);
    ASSERT_TRUE(ensureCertificate(folder, {"localhost"}));
    EXPECT_TRUE(std::filesystem::exists(files->keyFile));
    std::ifstream second(files->certFile);
    EXPECT_NE(before, std::string((std::istreambuf_iterator<char>(second)), {}));
}

}  // namespace
}  // namespace server::web
