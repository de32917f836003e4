#!/usr/bin/env bash
# Runs the whole test suite against stackgen cross-built for another Linux
# architecture and started under qemu-user; the tests themselves run on this
# machine.  Usage: bash tests/emulated.sh ARCH [gcc|clang] [CMAKE-ARG...]
#   ARCH: s390x (big-endian, 64-bit), i386 or armhf (32-bit), aarch64
#   CMAKE-ARG: added to both configures, e.g. -DSTACKGEN_WERROR=ON
# Its two build folders are build/cross-ARCH-COMPILER and build/emulated-ARCH-COMPILER; with
# EMULATED_BUILDS=PREFIX set (relative to the source folder), PREFIX stands for build/ in both
# (CI's is build/ci-).
# Needs Debian's qemu-user and g++-TRIPLE (clang also uses its libraries).
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${1:?usage: bash tests/emulated.sh ARCH [gcc|clang]}
compiler=${2:-gcc}
shift $(($# < 2 ? $# : 2))

case $arch in
s390x) triple=s390x-linux-gnu qemu=qemu-s390x ;;
i386) triple=i686-linux-gnu qemu=qemu-i386 ;;
armhf) triple=arm-linux-gnueabihf qemu=qemu-arm ;;
aarch64) triple=aarch64-linux-gnu qemu=qemu-aarch64 ;;
*) echo "emulated: unknown architecture '$arch'" >&2; exit 2 ;;
esac
case $compiler in
gcc) cxx=(-DCMAKE_CXX_COMPILER="$triple-g++") ;;
clang) cxx=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_COMPILER_TARGET="$triple") ;;
*) echo "emulated: unknown compiler '$compiler'" >&2; exit 2 ;;
esac
for tool in "$qemu" "$triple-g++"; do
    if ! command -v "$tool" >/dev/null; then
        echo "emulated: $tool is missing (Debian packages qemu-user and g++-$triple)" >&2
        exit 2
    fi
done

cross=${EMULATED_BUILDS:-build/}cross-$arch-$compiler
tests=${EMULATED_BUILDS:-build/}emulated-$arch-$compiler
cmake -S . -B "$cross" -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR="$arch" "${cxx[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DSTACKGEN_TESTS=OFF "$@" >/dev/null
cmake --build "$cross" -j2 --target stackgen stackgen_shim stackgen_exhaustive
echo "emulated: testing $cross/stackgen under $qemu"
cmake -S . -B "$tests" -DCMAKE_BUILD_TYPE=Release -DSTACKGEN_TEST_BINARY="$PWD/$cross/stackgen" \
    -DSTACKGEN_TEST_EMULATOR="$qemu;-L;/usr/$triple" -DSTACKGEN_TEST_SHIM="$PWD/$cross/libstackgen_shim.so" \
    -DSTACKGEN_TEST_EXHAUSTIVE="$PWD/$cross/stackgen_exhaustive" -DSTACKGEN_EXHAUSTIVE_STRIDE=61 \
    -DSTACKGEN_TEST_TIMEOUT=300 "$@" >/dev/null
cmake --build "$tests" -j2
ctest --test-dir "$tests" -j2 --output-on-failure --no-tests=error
