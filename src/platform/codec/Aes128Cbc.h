#pragma once
// AES-128-CBC with PKCS#7 padding (OpenSSL EVP). Key and IV are 16 bytes
// each; any other length is an error. Decryption fails on broken padding
// (which a wrong key or a damaged text almost always causes) or a length
// that is not a whole number of blocks. Thread-safe.

#include "platform/codec/Bytes.h"
#include "platform/core/Result.h"

namespace platform::codec {

Result<Bytes> aes128CbcEncrypt(ByteView plain, ByteView key, ByteView iv);
Result<Bytes> aes128CbcDecrypt(ByteView cipher, ByteView key, ByteView iv);

}  // namespace platform::codec
