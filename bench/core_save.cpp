// The save file's cost: the cipher beside OpenSSL's AES-128-ECB, and a full save write.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/CRijndael.h"
#include "core/Global.h"
#include "core/JavaBridge.h"
#include "core/ValueSystem.h"
#include "engine/base/FileUtils.h"

namespace {

constexpr size_t kSaveBytes = ValueSystem::kFileSize;

// A fixed seed gives the same bytes in each run, so timings of different runs compare like with
// like.
std::vector<char> noise(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<char> v(n);
    for (auto& c : v)
        c = static_cast<char>(rng());
    return v;
}

// Made on the first call and shared from then on, so both ciphers work with the same 16 bytes.
const std::vector<char>& benchKey() {
    static const std::vector<char> key = noise(16, 7);
    return key;
}

// Our ECB output must be OpenSSL's, or the comparison means nothing.
bool sameAsOpenSsl(const std::vector<char>& in) {
    CRijndael ours;
    // A 16-byte key and 16-byte blocks are the sizes AES-128 works with; other sizes could not
    // match EVP_aes_128_ecb.
    ours.MakeKey(benchKey().data(), CRijndael::sm_chain0, 16, 16);
    // OpenSSL asks for room for one block beyond the input in an update's output buffer.
    std::vector<char> a(in.size()), b(in.size() + 16);
    ours.Encrypt(in.data(), a.data(), in.size(), CRijndael::kModeECB);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr,
                       reinterpret_cast<const unsigned char*>(benchKey().data()), nullptr);
    // Without padding, whole blocks give exactly as many bytes as went in, and no final call is
    // needed to fetch a last block. The input must therefore be a multiple of 16 bytes.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(b.data()), &len,
                      reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
    EVP_CIPHER_CTX_free(ctx);
    return std::memcmp(a.data(), b.data(), in.size()) == 0;
}

void BM_CRijndaelEcbEncrypt(benchmark::State& state) {
    const auto in = noise(static_cast<size_t>(state.range(0)), 1);
    // The check runs once for each size, ahead of the timed loop and on the very input that is
    // timed.
    if (!sameAsOpenSsl(in)) {
        state.SkipWithError("cipher output differs from OpenSSL AES-128-ECB");
        return;
    }
    std::vector<char> out(in.size());
    CRijndael c;
    // The key is set up outside the loop, so the time is that of Encrypt() alone.
    c.MakeKey(benchKey().data(), CRijndael::sm_chain0, 16, 16);
    for (auto _ : state) {
        c.Encrypt(in.data(), out.data(), in.size(), CRijndael::kModeECB);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
// The save's own size, and 1 MiB (65 536 blocks), where fixed costs per call hardly count.
BENCHMARK(BM_CRijndaelEcbEncrypt)->Arg(kSaveBytes)->Arg(1 << 20);

void BM_CRijndaelEcbDecrypt(benchmark::State& state) {
    // Random bytes will do for decryption: in ECB any 16 bytes are a valid block, and the result
    // is not looked at.
    const auto in = noise(static_cast<size_t>(state.range(0)), 2);
    std::vector<char> out(in.size());
    CRijndael c;
    c.MakeKey(benchKey().data(), CRijndael::sm_chain0, 16, 16);
    for (auto _ : state) {
        c.Decrypt(in.data(), out.data(), in.size(), CRijndael::kModeECB);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_CRijndaelEcbDecrypt)->Arg(kSaveBytes)->Arg(1 << 20);

void BM_OpenSslAes128EcbEncrypt(benchmark::State& state) {
    // Seed 1 again, so OpenSSL gets the same input as the CRijndael encryption.
    const auto in = noise(static_cast<size_t>(state.range(0)), 1);
    std::vector<unsigned char> out(in.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    for (auto _ : state) {
        int len = 0;
        // Here the key set-up is part of each iteration; at 1 MiB it is spread over 65 536 blocks.
        EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr,
                           reinterpret_cast<const unsigned char*>(benchKey().data()), nullptr);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_EncryptUpdate(ctx, out.data(), &len, reinterpret_cast<const unsigned char*>(in.data()),
                          static_cast<int>(in.size()));
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_OpenSslAes128EcbEncrypt)->Arg(kSaveBytes)->Arg(1 << 20);

// Stands in for the Java side: it answers the device id with a constant, and for other methods
// returns false and leaves the result untouched.
class FixedDevice : public JavaStaticCaller {
public:
    bool callStatic(const char* method, const char*, const std::vector<JavaArg>&,
                    JavaResult* result) override {
        if (std::strcmp(method, "getDeviceId") != 0) return false;
        result->s = "bench-device-0123456789abcdef";
        return true;
    }
};

// Empty until preparedStore() has made the directory. It serves both as that function's "already
// prepared" mark and as main()'s note of what to delete.
std::string g_scratchDir;

// A store in a scratch directory, read once as at launch.
ValueSystem* preparedStore() {
    // JavaBridge is handed its address, so it has to live beyond this call.
    static FixedDevice device;
    std::string& dir = g_scratchDir;
    if (dir.empty()) {
        char tmpl[] = "/tmp/pellomar_bench_XXXXXX";
        if (const char* d = mkdtemp(tmpl)) dir = d;
        // The path and the caller are set before the store is first used, so that read() already
        // works in the scratch directory and with the fixed device id.
        pm::FileUtils::getInstance()->setWritablePath(dir);
        JavaBridge::setCaller(&device);
        ValueSystem::GetInstance()->read();
        // Slot n holds 37 * n, for example 111 in slot 3, so the slots hold distinct values.
        for (int slot = 0; slot < kSlotCount; ++slot)
            ValueSystem::GetInstance()->setSecureData(slot, slot * 37);
        ValueSystem::GetInstance()->m_lastSpinTime = "2014-12-20 21:53:00";
    }
    return ValueSystem::GetInstance();
}

// Serialising and encrypting only: what the game's main thread spends before the disk.
void BM_ValueSystemSerializeAndEncrypt(benchmark::State& state) {
    ValueSystem* store = preparedStore();
    for (auto _ : state) {
        // The encryption below overwrites this buffer in place, so each iteration needs a fresh
        // one; otherwise it would encrypt the previous result again.
        std::string bytes = store->serialize();
        Global::GetInstance()->m_rijndael.Encrypt(bytes.data(), &bytes[0], bytes.size(), CRijndael::kModeECB);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ValueSystemSerializeAndEncrypt);

// The whole write: serialise, encrypt, write beside the old file, flush to disk, rename.
void BM_ValueSystemWrite(benchmark::State& state) {
    ValueSystem* store = preparedStore();
    for (auto _ : state) {
        if (!store->write()) {
            state.SkipWithError("save write failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSaveBytes));
}
// Disk times vary, so the run is repeated five times and only the statistics over the repetitions
// are printed.
BENCHMARK(BM_ValueSystemWrite)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

// Written out instead of BENCHMARK_MAIN() because the scratch files have to be deleted after the
// last benchmark.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Still empty when a filter picked only cipher benchmarks. The file goes first, since a
    // directory can be removed only when it is empty.
    if (!g_scratchDir.empty()) {
        std::remove((g_scratchDir + "/savegame.dat").c_str());
        std::remove(g_scratchDir.c_str());
    }
    return 0;
}
