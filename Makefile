# A thin front for CMake and Ninja. Every target does the set-up it needs.
#
#   make          the firmware: build/firmware/{code.fd,vars.fd,setup.efi}
#   make update   build/firmware/update.CAP: the same firmware, signed, with the next version number
#   make run      starts the virtual board; RUN="--help" lists the launcher's options
#   make test     format check, host tests and end-to-end tests
#   make bench    measures speed and size on the virtual board, beside the targets
#   make fuzz     runs each fuzzing harness for FUZZ_SECONDS; FUZZ="bmp zip" picks some
#   make format   applies clang-format

# Several checkouts can share one build of the dependencies.
DEPS ?= build/deps
JOBS ?= $(shell nproc)
PYTHON := /usr/bin/python3
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 2

SOURCES = $(shell find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
RECIPE := dependencies.txt cmake/toolchain.cmake cmake/code_generation.cmake \
          $(sort $(shell find cmake/dependencies -type f))
DEPS_STAMP := $(DEPS)/built-$(shell cat $(RECIPE) | cksum | cut -d' ' -f1)
CONFIGURE := cmake -G Ninja --log-level=WARNING --toolchain $(CURDIR)/cmake/toolchain.cmake

.PHONY: firmware update run test host-test e2e-test bench fuzz guest format check-format packages dependencies clean
.NOTPARALLEL:

firmware: build/firmware/build.ninja
	@ninja -C build/firmware -j$(JOBS) image

guest: build/firmware/build.ninja
	@ninja -C build/firmware -j$(JOBS) image guest

update: build/firmware/build.ninja
	@ninja -C build/firmware -j$(JOBS) update

run: guest
	@$(PYTHON) -m tools.launcher $(RUN)

test: check-format host-test e2e-test

host-test: build/host/build.ninja
	@ninja -C build/host -j$(JOBS) host_tests
	@ctest --test-dir build/host/tests -j$(JOBS) --output-on-failure --no-tests=error

e2e-test: guest
	@ninja -C build/firmware -j$(JOBS) update
	@$(PYTHON) -m pytest -n $(JOBS)

bench: build/firmware/build.ninja
	@ninja -C build/firmware -j$(JOBS) image guest bench
	@$(PYTHON) -m tests.bench $(BENCH)

fuzz: build/fuzz/build.ninja
	@ninja -C build/fuzz -j$(JOBS) fuzz_harnesses
	@$(PYTHON) -m tests.fuzz --seconds $(FUZZ_SECONDS) --jobs $(FUZZ_JOBS) $(FUZZ)

format: packages
	@clang-format-14 -i $(SOURCES)

check-format: packages
	@echo $(SOURCES) | xargs -n 50 -P $(JOBS) clang-format-14 --dry-run --Werror

packages:
	@tools/install_packages.sh packages.txt

dependencies: $(DEPS_STAMP)

$(DEPS_STAMP): | packages
	@$(PYTHON) tools/fetch_sources.py dependencies.txt $(DEPS)/src
	@echo "-- Building the dependencies (once; a few minutes)"
	@rm -rf $(DEPS)/built-* $(DEPS)/build $(DEPS)/include $(DEPS)/lib
	@$(CONFIGURE) -S cmake/dependencies -B $(DEPS)/build -DSOURCES=$(abspath $(DEPS))/src
	@ninja -C $(DEPS)/build -j$(JOBS)
	@touch $@

build/host/build.ninja: | packages $(DEPS_STAMP)
	@$(CONFIGURE) -B build/host -DDEPENDENCIES=$(abspath $(DEPS))
	@ln -sf build/host/compile_commands.json .

build/fuzz/build.ninja: | packages $(DEPS_STAMP)
	@$(CONFIGURE) -B build/fuzz -DDEPENDENCIES=$(abspath $(DEPS)) -DFUZZING=ON

build/firmware/build.ninja: | packages $(DEPS_STAMP)
	@$(CONFIGURE) -B build/firmware -DDEPENDENCIES=$(abspath $(DEPS)) -DFIRMWARE=ON

clean:
	rm -rf build/host build/firmware build/fuzz
