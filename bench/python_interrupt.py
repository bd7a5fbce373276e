"""How soon Ctrl-C ends a call of the Python module: a long study (300 values
of the cosine defaults) is sent SIGINT after 0.5 s, and the time from the
signal to the KeyboardInterrupt is measured, with and without a law in
Python, on one worker and on four.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_interrupt.py

Prints the largest time of each case over the repetitions (target: 0.5 s)."""
import os
import signal
import threading
import time

import agvsim

REPEAT = 5


def sleepy(o):
    time.sleep(0.001)
    return -0.5 * o.d


def busy(o):
    return -0.5 * o.d - 0.8 * o.heading_error


CASES = [("no law", None), ("a law that sleeps 1 ms a call", sleepy), ("a law in plain Python", busy)]


def interrupted_after(law, threads):
    sent = []

    def send():
        sent.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)

    timer = threading.Timer(0.5, send)
    timer.start()
    try:
        agvsim.study(fn=[1.0] * 300, law=law, threads=threads)
    except KeyboardInterrupt:
        return time.monotonic() - sent[0]
    finally:
        timer.join()
    raise RuntimeError("the study ended before the signal")


def main():
    for name, law in CASES:
        for threads in (1, 4):
            worst = max(interrupted_after(law, threads) for _ in range(REPEAT))
            print("%-30s %d worker(s): KeyboardInterrupt at most %.3f s after SIGINT (target <= 0.5)"
                  % (name, threads, worst))


if __name__ == "__main__":
    main()
