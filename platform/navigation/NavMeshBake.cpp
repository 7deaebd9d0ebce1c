/*
 * Saves packed navigation mesh bytes to a file and gives them back only when they still belong to
 * the same input. The writer and the reader share one field order: magic, version, input hash,
 * size, checksum, data, so a change to either needs the same change in the other. The reader tests
 * the header first, so a stale bake costs no data read.
 */
#include "platform/navigation/NavMeshBake.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

#include "platform/navigation/NavMeshInput.h"

namespace pc {

namespace {

constexpr char kMagic[8] = {'P', 'C', 'N', 'A', 'V', 'M', 'S', 'H'};
// Raise this whenever the layout changes: older files then read as out of date, not as damaged.
constexpr uint32_t kFormatVersion = 1;
constexpr uint64_t kMaxDataBytes = 64ull << 20;  // far above any house; guards a damaged size field

uint64_t Checksum(const std::vector<unsigned char>& data) {
  Fnv1a h;
  if (!data.empty()) h.Bytes(data.data(), data.size());
  return h.Result();
}

// Writes the bytes as they lie in memory, so T must be trivially copyable and the file keeps this
// machine's byte order.
template <class T>
void Put(std::ostream& out, const T& v) {
  out.write(reinterpret_cast<const char*>(&v), sizeof v);
}

template <class T>
bool Get(std::istream& in, T& v) {
  return static_cast<bool>(in.read(reinterpret_cast<char*>(&v), sizeof v));
}

// Dots and slashes are refused, so a scene such as "../x" cannot lead out of the bake folder.
bool PlainName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  });
}

}  // namespace

std::filesystem::path NavMeshBakeFile(const std::filesystem::path& folder, std::string_view scene) {
  if (folder.empty() || !PlainName(scene)) return {};
  return folder / (std::string(scene) + ".navmesh");
}

bool WriteNavMeshBake(const std::filesystem::path& file, uint64_t inputHash, const std::vector<unsigned char>& data,
                      std::string& error) {
  // This result is not looked at: without the folder the stream fails to open, and the check after
  // closing reports it.
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path partial = file;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(kMagic, sizeof kMagic);
    Put(out, kFormatVersion);
    Put(out, inputHash);
    Put(out, static_cast<uint64_t>(data.size()));
    Put(out, Checksum(data));
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // Closing flushes the last buffered bytes, so the one check below covers opening, writing and
    // flushing.
    out.close();
    if (!out) {
      std::filesystem::remove(partial, ec);
      error = "could not write " + partial.string();
      return false;
    }
  }
  std::filesystem::rename(partial, file, ec);
  if (ec) {
    std::filesystem::remove(partial, ec);
    error = "could not replace " + file.string();
    return false;
  }
  return true;
}

NavMeshBakeRead ReadNavMeshBake(const std::filesystem::path& file, uint64_t inputHash,
                                std::vector<unsigned char>& data, std::string& why) {
  // Emptied first, and again on later failures, so data holds bytes only with kLoaded.
  data.clear();
  std::ifstream in(file, std::ios::binary);
  if (!in) return NavMeshBakeRead::kMissing;
  char magic[sizeof kMagic] = {};
  uint32_t version = 0;
  uint64_t hash = 0, size = 0, checksum = 0;
  if (!in.read(magic, sizeof magic) || !std::equal(magic, magic + sizeof magic, kMagic)) {
    why = "not a navigation mesh bake";
    return NavMeshBakeRead::kDamaged;
  }
  if (!Get(in, version) || !Get(in, hash) || !Get(in, size) || !Get(in, checksum)) {
    why = "its header is cut short";
    return NavMeshBakeRead::kDamaged;
  }
  if (version != kFormatVersion || hash != inputHash) return NavMeshBakeRead::kOutOfDate;
  if (size == 0 || size > kMaxDataBytes) {
    why = "its size field is wrong";
    return NavMeshBakeRead::kDamaged;
  }
  data.resize(size);
  // Peeking past the end catches surplus bytes too: for a size of 100, both 99 and 101 bytes count
  // as damaged.
  if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size)) || in.peek() != EOF) {
    data.clear();
    why = "its data is not as long as its header says";
    return NavMeshBakeRead::kDamaged;
  }
  if (Checksum(data) != checksum) {
    data.clear();
    why = "its data does not match its checksum";
    return NavMeshBakeRead::kDamaged;
  }
  return NavMeshBakeRead::kLoaded;
}

}  // namespace pc
