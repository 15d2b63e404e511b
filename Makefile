# make run [MOVIE=clip.mp4]   install what the player needs, build only the player, start it
# make test                   install what the tests need too, build everything, run every test
# make check-quick            the same, running only the quick tests (day-to-day work)
# make test-sanitize          the unit tests built with AddressSanitizer and UBSan, in build-sanitize
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
# What building and running Reelview takes.
PLAYER_PACKAGES = build-essential cmake ninja-build pkg-config \
                  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools \
                  libmpv-dev libcurl4-openssl-dev libxcb1-dev libxcb-shm0-dev libxcb-shape0-dev librsvg2-bin
# What only the tests take: fixtures, an X server and what drives and reads it, a window manager
# and compositor, the desktop's own tools.
TEST_PACKAGES = ffmpeg xvfb xauth imagemagick x11-utils xdotool tesseract-ocr openbox xcompmgr xdg-utils \
                desktop-file-utils
SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)
CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The movie's name exactly as given, whatever it holds (blanks, quotes, $): make's own expansion
# undone, then single-quoted for the shell; after "--", so a name starting with "-" is a file too.
MOVIE_ARGUMENT = $(if $(value MOVIE),-- '$(subst ','\'',$(value MOVIE))')

.PHONY: all install-player-deps install-deps configure build build-player build-tests run test check-quick test-sanitize clean

all: build

# install_missing PACKAGES: apt-get installs those not installed yet.
define install_missing
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -q && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q $$missing; \
	fi
endef

install-player-deps:
	$(call install_missing,$(PLAYER_PACKAGES))

install-deps:
	$(call install_missing,$(PLAYER_PACKAGES) $(TEST_PACKAGES))

$(BUILD)/build.ninja:
	$(CONFIGURE)

configure: install-player-deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

build-player: configure
	cmake --build $(BUILD) -j $(JOBS) --target reelview

run: build-player
	$(BUILD)/reelview $(MOVIE_ARGUMENT)

# Configured again: the test tools just installed (xvfb-run) are looked for at configure time.
build-tests: install-deps
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)

test: build-tests
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

check-quick: build-tests
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE slow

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
