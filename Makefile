# The front door: `make run` and `make test` each install what is missing, configure and build.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench clean

all: build

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/tools/create-default-library || [ $$? -eq 2 ]
	$(BUILD_DIR)/Sources/tessarin-app/tessarin-app

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	for b in $(BUILD_DIR)/bench/*Bench; do $$b; done

clean:
	rm -rf $(BUILD_DIR)
