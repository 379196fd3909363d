// tinygltf's implementation for the fuzzing build. The loader installs its own
// image loader and file callbacks, so stb_image and writing are left out.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>
