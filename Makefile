# make run [MOVIE=clip.mp4]   install what is missing, build, start Reelview
# make test                   install what is missing, build, run every test
# make test-sanitize          the unit tests built with AddressSanitizer and UBSan, in build-sanitize
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
PACKAGES = build-essential cmake ninja-build pkg-config \
           qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools \
           libmpv-dev libcurl4-openssl-dev libxcb1-dev libxcb-shm0-dev libxcb-shape0-dev \
           librsvg2-bin desktop-file-utils \
           ffmpeg xvfb xauth imagemagick x11-utils xdotool tesseract-ocr openbox xcompmgr xdg-utils
SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all install-deps configure build run test test-sanitize clean

all: build

install-deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -q && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q $$missing; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: install-deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/reelview $(MOVIE)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Debug, so Qt's own assertions in its headers are checked too. The end-to-end scripts are left
# out: they test what a person sees, which the unit tests under the sanitizers don't change.
$(SANITIZE_BUILD)/build.ninja:
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
	      -DREELVIEW_SANITIZE=ON

test-sanitize: install-deps $(SANITIZE_BUILD)/build.ninja
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS) -E '^e2e'

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
