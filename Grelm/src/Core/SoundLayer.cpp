#include "Core/SoundLayer.h"

#include "Core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace grm::sound {

// A decoded file, one being decoded on a worker thread, or one queued for
// that (Preload).
struct System::Chunk {
    Mix_Chunk* chunk = nullptr; // null: the file could not be loaded (or is not decoded yet)
    std::future<Decoded> pending;
    std::string queuedPath; // set while queued

    void Start(const std::string& path, bool inBackground) {
        pending = std::async(inBackground ? std::launch::async : std::launch::deferred, Decode, path);
        queuedPath.clear();
    }
    ~Chunk() {
        if (pending.valid()) chunk = pending.get().chunk; // the worker must not outlive its chunk
        if (chunk) Mix_FreeChunk(chunk);
    }
    // True once decoded; takes a finished worker's result (and logs its warning) without waiting.
    bool Ready(bool wait = false) {
        if (!queuedPath.empty()) {
            if (!wait) return false;
            Start(queuedPath, false);
        }
        if (!pending.valid()) return true;
        if (!wait && pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        Decoded decoded = pending.get();
        chunk = decoded.chunk;
        if (!decoded.warning.empty()) Log(LogWarning, decoded.warning);
        return true;
    }
};

struct System::Instance {
    std::shared_ptr<Chunk> data;
    int channel = -1;
    int loopCount = 1;
    float volume = 1.0f;
    bool started = false;
};

namespace {

// While alive, the ALSA library's own error lines (on a machine without a
// sound card SDL's ALSA probe prints eight of them to standard error) are
// dropped; our one warning reports the outcome. SDL loads libasound at run
// time, so it is looked up the same way: loading it first makes SDL's load
// find this very instance with the handler set. Without libasound there is
// nothing to quiet. The handler is restored before the library is let go.
class QuietAlsa {
public:
    QuietAlsa() {
        m_library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!m_library) return;
        m_setHandler = reinterpret_cast<SetHandler>(dlsym(m_library, "snd_lib_error_set_handler"));
        if (m_setHandler) m_setHandler(&Drop);
    }
    ~QuietAlsa() {
        if (m_setHandler) m_setHandler(nullptr); // back to ALSA's default
        if (m_library) dlclose(m_library);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    // snd_lib_error_handler_t, declared here to need no ALSA headers.
    using Handler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
    using SetHandler = int (*)(Handler);
    static void Drop(const char*, int, const char*, int, const char*, ...) {}

    void* m_library = nullptr;
    SetHandler m_setHandler = nullptr;
};

bool OpenDevice() {
    QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

std::string SizeText(std::uintmax_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MiB"; }

} // namespace

// Decodes a whole file into a chunk; a null chunk and a warning naming the
// file and the cause when it is missing, not a regular file, over the size
// cap, unreadable or not a sound. Touches no shared state, so it can run on
// a worker thread.
System::Decoded System::Decode(const std::string& path) {
    auto refuse = [&path](const std::string& why) { return Decoded{nullptr, "Cannot play sound \"" + path + "\": " + why}; };
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return refuse("the file is missing");
    if (status.type() == std::filesystem::file_type::directory) return refuse("it is a directory, not a sound file");
    if (status.type() != std::filesystem::file_type::regular) return refuse("it is not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > MaxSoundFileBytes) {
        return refuse("the file is " + std::to_string(size) + " bytes, over the " + SizeText(MaxSoundFileBytes) +
                      " a sound may have");
    }
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return refuse(std::string("cannot open it (") + SDL_GetError() + ")");
    Mix_Chunk* chunk = Mix_LoadWAV_RW(file, 1);
    if (!chunk) return refuse(Mix_GetError());
    return {chunk, {}};
}

namespace {

int MixVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

} // namespace

System::System(int voices, Output output)
    : m_voices(voices),
      m_instances(std::make_unique<HandleTable<Instance>>(HandleTable<Instance>::Messages{"", ""})) {
    Mix_Init(MIX_INIT_MP3);
    if (output == Output::Muted) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        Log(LogInfo, "Sound is muted");
    }
    m_open = OpenDevice();
    if (!m_open) {
        Log(LogWarning, std::string("No sound device (") + SDL_GetError() + "); continuing with the dummy audio driver");
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        m_open = OpenDevice();
        if (!m_open) Log(LogWarning, std::string("Sound is off: ") + SDL_GetError());
    }
    if (m_open) Mix_AllocateChannels(voices);
}

System::~System() {
    m_live.clear();
    m_instances.reset();
    if (m_open) Mix_HaltChannel(-1);
    // Chunks are freed (and their decoding finished) while the device is
    // still open: the decoder needs the mixer.
    m_queue.clear();
    m_chunks.clear();
    if (m_open) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Mix_Quit();
}

std::string System::DriverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "none";
}

bool System::IsDecoded(const std::string& path) const {
    auto found = m_chunks.find(path);
    return found != m_chunks.end() && found->second->Ready() && found->second->chunk;
}

void System::FinishDecoding() {
    for (auto& [path, chunk] : m_chunks) chunk->Ready(true);
    m_queue.clear();
}

int System::LiveSoundCount() const { return static_cast<int>(m_live.size()); }

std::shared_ptr<System::Chunk> System::LoadChunk(const std::string& path, bool inBackground) {
    auto found = m_chunks.find(path);
    if (found != m_chunks.end()) {
        // A queued file asked for now goes to the front of the queue.
        if (!found->second->queuedPath.empty()) {
            std::erase(m_queue, found->second);
            m_queue.insert(m_queue.begin(), found->second);
        }
        return found->second;
    }
    auto chunk = std::make_shared<Chunk>();
    if (m_open) {
        chunk->Start(path, inBackground);
        if (!inBackground) chunk->Ready(true);
    }
    m_chunks.emplace(path, chunk);
    return chunk;
}

void System::Preload(const std::string& path) {
    if (!m_open || m_chunks.count(path)) return;
    auto chunk = std::make_shared<Chunk>();
    chunk->queuedPath = path;
    m_chunks.emplace(path, chunk);
    m_queue.push_back(std::move(chunk));
}

void System::StartQueuedDecoding() {
    // Files waited for (Ready) have left the queue's care already.
    std::erase_if(m_queue, [](const std::shared_ptr<Chunk>& chunk) { return chunk->queuedPath.empty(); });
    if (m_queue.empty() || ++m_updates < 2) return;
    const bool busy = std::any_of(m_chunks.begin(), m_chunks.end(), [](const auto& entry) {
        const Chunk& chunk = *entry.second;
        return chunk.queuedPath.empty() && chunk.pending.valid() &&
               chunk.pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    });
    if (busy) return;
    m_queue.front()->Start(m_queue.front()->queuedPath, true);
    m_queue.erase(m_queue.begin());
}

Sound System::PlaySound(const std::string& path) {
    auto instance = std::make_unique<Instance>();
    instance->data = LoadChunk(path, false);
    Handle handle = m_instances->Add(std::move(instance));
    m_live.push_back(handle);
    return Sound(this, handle);
}

System::Instance* System::Find(Handle handle) const {
    return m_instances->IsLive(handle) ? m_instances->Get(handle) : nullptr;
}

void System::Free(Handle handle) {
    Instance* instance = Find(handle);
    if (!instance) return;
    if (instance->channel >= 0) Mix_HaltChannel(instance->channel);
    m_instances->Release(handle.index);
    m_live.erase(std::remove(m_live.begin(), m_live.end(), handle), m_live.end());
}

void System::Update() {
    StartQueuedDecoding();
    // Free what has finished first: its voice may be reused below.
    std::vector<Handle> finished;
    for (Handle handle : m_live) {
        Instance* instance = Find(handle);
        bool silent = !instance->data->Ready() || !instance->data->chunk || !m_open;
        if (instance->started && (silent || instance->channel < 0 || !Mix_Playing(instance->channel))) {
            finished.push_back(handle);
        }
    }
    for (Handle handle : finished) Free(handle);

    for (Handle handle : m_live) {
        Instance* instance = Find(handle);
        if (instance->started) continue;
        // A file still decoding in the background starts in the first update after it is ready.
        if (!instance->data->Ready()) continue;
        instance->started = true;
        if (!m_open || !instance->data->chunk) continue;
        int loops = instance->loopCount <= 0 ? -1 : instance->loopCount - 1;
        instance->channel = Mix_PlayChannel(-1, instance->data->chunk, loops);
        if (instance->channel >= 0) Mix_Volume(instance->channel, MixVolume(instance->volume));
    }
}

void Sound::SetLoopCount(int count) {
    if (!m_system) return;
    if (System::Instance* instance = m_system->Find(m_handle)) instance->loopCount = count;
}

void Sound::Release() {
    if (m_system) m_system->Free(m_handle);
}

bool Sound::IsPlaying() const {
    if (!m_system) return false;
    System::Instance* instance = m_system->Find(m_handle);
    if (!instance) return false;
    if (!instance->started) return true;
    return instance->channel >= 0 && Mix_Playing(instance->channel);
}

void SoundGroup::SetVolume(float volume) {
    if (!m_system) return;
    System::Instance* instance = m_system->Find(m_handle);
    if (!instance) return;
    instance->volume = std::clamp(volume, 0.0f, 1.0f);
    if (instance->channel >= 0) Mix_Volume(instance->channel, MixVolume(instance->volume));
}

} // namespace grm::sound
