#pragma once
// AES-128-CBC with PKCS#7 padding (OpenSSL EVP). Key and IV are 16 bytes
// each; any other length is an error. Decryption fails on a wrong key or
// broken padding instead of returning garbage. Thread-safe.

#include "platform/codec/Bytes.h"
#include "platform/core/Result.h"

namespace platform::codec {

Result<Bytes> aes128CbcEncrypt(ByteView plain, ByteView key, ByteView iv);
Result<Bytes> aes128CbcDecrypt(ByteView cipher, ByteView key, ByteView iv);

}  // namespace platform::codec
