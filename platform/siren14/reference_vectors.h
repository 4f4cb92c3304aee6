// The Siren14 reference streams kept beside the repository: loading them with
// their SHA-256 checked, for the codec's tests and those of its users. A file
// that is missing or differs fails the test that asked for it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace platform::siren14::reference {

// SHA-256 of a byte string, as lower-case hex.
inline std::string Sha256(const std::vector<uint8_t>& data) {
  // One constant for each of the 64 rounds, so round i adds k[i]. The table is static because it
  // never changes between calls.
  static const uint32_t k[64] = {
      0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
      0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
      0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
      0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
      0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
      0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
      0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
      0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
  // The running digest. It starts at the standard's initial value and each 64-byte block is added
  // into it, so the blocks must be taken in order.
  uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::vector<uint8_t> m(data);
  // The length field counts the message alone, so it comes from data and not from the padded copy:
  // 3 bytes give 24 bits.
  const uint64_t bits = uint64_t(data.size()) * 8;
  // Padding is one 0x80 byte, then zeros until 8 bytes are left in a block for the length. A
  // 3-byte input gets 52 zeros and fills one block; a 56-byte input no longer has room for the
  // length and grows to two blocks. Empty input still makes one whole block.
  m.push_back(0x80);
  while (m.size() % 64 != 56) m.push_back(0);
  // The length goes in with its highest byte first, whatever the host's byte order: 24 bits become
  // seven zero bytes and 0x18.
  for (int i = 7; i >= 0; --i) m.push_back(uint8_t(bits >> (8 * i)));
  // n must stay within 1..31, because shifting a 32-bit value by 32 is undefined. The calls below
  // use 2 to 25.
  auto rotr = [](uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
  for (size_t off = 0; off < m.size(); off += 64) {
    // The message schedule: 16 words read big-endian from the block, then 48 more derived from
    // them.
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
      w[i] = uint32_t(m[off + 4 * i]) << 24 | uint32_t(m[off + 4 * i + 1]) << 16 | uint32_t(m[off + 4 * i + 2]) << 8 |
             m[off + 4 * i + 3];
    // Each new word needs those 2, 7, 15 and 16 places back, so the schedule can only be built
    // upwards.
    for (int i = 16; i < 64; ++i) {
      const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      // The sums here and in the rounds are meant to wrap modulo 2^32, which is why everything is
      // uint32_t.
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // The rounds work on copies, as the old digest is needed again for the addition after them.
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int i = 0; i < 64; ++i) {
      const uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
      const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      // The order matters: each register takes its neighbour's old value, so the chain runs from
      // hh down to a. e must be set from d before d is overwritten, and t1 and t2 are worked out
      // beforehand from the unshifted registers.
      hh = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
    }
    // Adding the block's result to the earlier digest, rather than replacing it, is what chains
    // the blocks.
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += hh;
  }
  std::string hex;
  // Eight hex digits and the terminating zero.
  char buf[9];
  for (uint32_t v : h) {
    // The zero padding keeps each word at eight digits, so 0xabcd prints as 0000abcd and the
    // result is always 64 characters long. Lower case matters too, since Load compares the text
    // exactly.
    std::snprintf(buf, sizeof buf, "%08x", v);
    hex += buf;
  }
  return hex;
}

// One expected file: its bare name without a folder, and its digest in the form Sha256 returns.
struct FileHash {
  const char* name;
  const char* sha256;
};

// Load searches this list from the top, so the order is free but a name should appear once. A new
// or regenerated file needs its entry here before Load accepts it. The three decoded silence
// streams and the silence input share one digest: they are the same bytes.
inline constexpr FileHash kFiles[] = {
    {"clicks_24000.bit", "a5c2d5ddd20c4fce1c98bd85282b5c730e5d76dfe3f513c27811a33274b69e7c"},
    {"clicks_24000.pcm", "dbf6f6c7cb7e0bb703f93f2a761ea8bb5e2f296dc7a49ff73df614ae107c2a77"},
    {"clicks_24000_libg7221.pcm", "8225982a939feec23b62ae3a1493d7877f3ce85fdd5753bb8ada99dd7c24f4a4"},
    {"clicks_32000.bit", "62ad3edaa72c0ace992c7f2eb4081cda434cdba584ccf724555f3b673b256bbe"},
    {"clicks_32000.pcm", "ea09a11fdbfd1ba3e256eae644955915c7f3e3cbee942ffb5e860df0400e11f5"},
    {"clicks_48000.bit", "d95367cf8a921c754b05ce433a785b27a05c6360e5d87ea1eac4d6799a555c91"},
    {"clicks_48000.pcm", "18bdeefe012ec1b99f84086098b262e4422c1a87045313007099ddcb65e9ee95"},
    {"clicks_input.pcm", "1598817e912e14d12d8d11aafb8fbabdb541dcd6a5d53605a6fabc07fd454583"},
    {"filler_asis.pcm", "59ec91dcb7dc65b5f928091cb0e25c26729a0a4453ebe7d8244fc1ceae7d9712"},
    {"filler_frame.bit", "bfc701de4f452552fe69c56d750099d6689d40f79edb759c1dde67e77888d20d"},
    {"filler_swapped.pcm", "bf1099456249b4ef314eaeeae7faae181f70ca464ff9f22a6ee9de628b2786b8"},
    {"noise_24000.bit", "f856101516e76bb6db08977837e750ce68e1fb747ebb54c7a5ba80c09ccf41bb"},
    {"noise_24000.pcm", "85d95714967abe0402e1a3637dd0bb1528bc399e68f7d321ca0b5670a300fe8d"},
    {"noise_32000.bit", "115e4edaafb160be048a66bfda4147c59d05b9dd88abca759f5bdf93703189f0"},
    {"noise_32000.pcm", "21157d3606c06fb9785d8fb1163f6b64460bbb5eae8146735197517f65c98301"},
    {"noise_48000.bit", "69e526e897d1f561ee3993f41df101730354ec0483bb097a776014718381fa0a"},
    {"noise_48000.pcm", "28c458d241dae192cde56969beed33a8e67188fc872c9f6b2a83d265983bfd22"},
    {"noise_input.pcm", "a5a0eb315792cfc349da5cd177d5cfc92296de72ddc828d59fa64d19f84973dc"},
    {"silence_24000.bit", "baa56464616698b1ace05b594a7f49789f914a00a8175e376c2f5c7fc712e93b"},
    {"silence_24000.pcm", "55873fecc61a79e87ca550c7072e38ccdd7ecb600ace286fe4717952a97c42b0"},
    {"silence_32000.bit", "37095ea16088c6265d78c44c4d1b5780bb8d6ee68cbc6bba60d744814a465d7d"},
    {"silence_32000.pcm", "55873fecc61a79e87ca550c7072e38ccdd7ecb600ace286fe4717952a97c42b0"},
    {"silence_48000.bit", "94fb2f81a6e62ee284478dd603e9bf54f14461ab8d42a788f65bd28ce944f7b3"},
    {"silence_48000.pcm", "55873fecc61a79e87ca550c7072e38ccdd7ecb600ace286fe4717952a97c42b0"},
    {"silence_input.pcm", "55873fecc61a79e87ca550c7072e38ccdd7ecb600ace286fe4717952a97c42b0"},
    {"sine1k_24000.bit", "e8dee85ea789809008cf5124334828d36cabe5d75c5d3e5dc42c43feb3743fba"},
    {"sine1k_24000.pcm", "d4bd430dee10846f721deb4eaba8305231a710ec427d36964e394e629a02a337"},
    {"sine1k_32000.bit", "533487d0e12e415dcca70b301141c4f80f1c65ae3c3069f09fe4456b13a13938"},
    {"sine1k_32000.pcm", "25be488a6d467b433061ae47f1eb60519adfa18daa7791432a42ce01e0efb56f"},
    {"sine1k_48000.bit", "18747389c5126cae7547aa9c1db97bd5c7cac74473f473ca91fc0add9cc12194"},
    {"sine1k_48000.pcm", "1155bea4423e41b3db1c2f8e2578a2df537243c518e37b4c7c36a05bef4c0740"},
    {"sine1k_input.pcm", "1faf8caac9c6bbca528a348268e87755ded769b560b93b3ce0f1e978b3aabc3a"},
    {"speech_24000.bit", "2ce4db6ed0c3511669999c00f60efdf01ccce09011049f548896d1f56a3f1636"},
    {"speech_24000.pcm", "51553bafe1c32c992fb44163a4e55f650dbceabdd7125b9304873b7a73d4ae8c"},
    {"speech_32000.bit", "43ad1fd5b1d52c2a62b557bbe4c22288e0eac79750e020c4eccf203a15de6f62"},
    {"speech_32000.pcm", "546f85a9ffd7dcbcfc2051641aab2f9b4a1c321441a9d1d10f348857ecf36fe3"},
    {"speech_48000.bit", "63f8ed4a6ece84406632e99c8449c6aae2a6dced32304aa3d163569e6f7826e2"},
    {"speech_48000.pcm", "1a1e7d47b4340d11db206917573d8f43d3e013c415a2d55e9acdcb33d919a531"},
    {"speech_input.pcm", "c9be40cb0bf7111a9068c05c1800a1240e3a04cb4593befde74521a20e33f654"},
    {"sweep_24000.bit", "2ba68c87f7b35f307491b5150913949808e7e985472966497decd8034e0436e8"},
    {"sweep_24000.pcm", "44ba5f2a00ce758ce0c7e39b22548b77c53c189140496a41cf0a591e95ae126b"},
    {"sweep_32000.bit", "6b56bf4d25120c12dd068e0830a1394e7059a325453cee4d8c9a8e54bb1e6f84"},
    {"sweep_32000.pcm", "4493c750f003c57d18f6fdfbf9e561b064030cb655151b850d96fab4869de371"},
    {"sweep_48000.bit", "acccc6a1fcc73bdd8647bdcfa7537859dd372a4fcad5de87c17f4824972c5ae7"},
    {"sweep_48000.pcm", "68163c36891c4ef3c9999911c2dbd0c9e6fc285818d46f5c68fda0dd6dd6cf1b"},
    {"sweep_input.pcm", "9ef4710e6ea0370a4c1e3aef1ce026799f8db50651f373d398021fb184c57981"},
    {"twotone_24000.bit", "d57633d0d29f33f4a74cd432da7512785242c271f6f0219e90b8fe86c9b14463"},
    {"twotone_24000.pcm", "eb7fef8c884dd81efde8e7103a7835e9d7b056711210fe1bac3d1871638d3e12"},
    {"twotone_32000.bit", "d66c22ef99b54571aabd94ef7b7bc9f8d32d000eef8703847a7e062314e96f48"},
    {"twotone_32000.pcm", "c715655db100b3d4c359208105e883203afed5061abf2d89c2f5dad70e6014a9"},
    {"twotone_48000.bit", "436dd0e2d9191f4fb7a76c7bbd5bff71fb9dbb35efc132d4387e58e8c6b6cf03"},
    {"twotone_48000.pcm", "f7a039ef85f577fd1077dd72eb63b5a1693c66f73b1518e7846adc7f37f87a9d"},
    {"twotone_input.pcm", "d6128fc88d91bb7d7534ce593e617870d6d6dea684cc8936805dce048e62d422"},
};

// Reads `name` from the reference folder; `error` says why it could not be
// had (missing, or its hash is not the one recorded for it).
inline std::vector<uint8_t> Load(const std::string& folder, const std::string& name, std::string* error) {
  // *error is written on failure only and is not cleared on success, so the caller passes in an
  // empty string and tests that. The returned bytes prove nothing: after a hash mismatch they are
  // still handed back.
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen((folder + "/" + name).c_str(), "rb");
  if (!f) {
    *error = folder + "/" + name + ": missing";
    return {};
  }
  // The file is read in 64 KiB pieces until fread returns 0. That also happens on a read error, in
  // which case the shortened contents show up as a hash mismatch.
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  // The name is looked up only after reading, so an unlisted file that exists is reported as not a
  // reference file, while one that does not exist is reported as missing.
  for (const FileHash& fh : kFiles) {
    // name is a std::string, so this compares the text and not the pointers.
    if (name == fh.name) {
      if (Sha256(bytes) != fh.sha256) *error = folder + "/" + name + ": SHA-256 differs from the recorded one";
      return bytes;
    }
  }
  *error = name + ": not a reference file";
  return bytes;
}

// Frames in the reference files are in the other byte order of each 16-bit
// word: swaps them into the game's order.
inline void SwapWords(std::vector<uint8_t>& bytes) {
  // Testing i + 1 against the size copes with empty input and leaves an odd last byte where it is:
  // 12 34 56 becomes 34 12 56. Swapping twice restores the original.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
}

// Turns little-endian byte pairs into signed samples on a host of either byte order. An odd last
// byte is dropped by the division.
inline std::vector<int16_t> Samples(const std::vector<uint8_t>& bytes) {
  std::vector<int16_t> s(bytes.size() / 2);
  // The cast brings back the sign: bytes FE FF join to 0xFFFE, which is -2.
  for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return s;
}

}  // namespace platform::siren14::reference
