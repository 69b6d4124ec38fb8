#!/bin/sh
cd "$(dirname "$0")" && t=$(mktemp -d) && povray +Istart-scene.pov +O"$t/start.png" +W768 +H512 +A0.3 +FN8 +WT2 -D && convert "$t/start.png" -depth 8 ppm:- | cjpeg -baseline -quality 88 -sample 2x2 -optimize -outfile start.jpg; rc=$?; rm -rf "$t"; exit $rc
