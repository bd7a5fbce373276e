// The path menu's texts as the console prints them, shared by the transcript tests.
#pragma once

#include <string>

// Ends without a newline, as the cursor waits there; each following text starts with its own, so
// transcripts are plain sums. The selection test finds the I=4 line by its exact text, trailing
// blank included.
inline const std::string menu =
    "\n\n CP経路曲線を設定・変更　　曲線番号入力"
    "\n 定数は全て正値"
    "\n I=1  : 余弦関数 y=A*(1-cos(2πx/L)) "
    "\n I=2  : サイクロイド関数 y=A*(x-L/2π*sin(2πx/L)) "
    "\n I=3  : 2次関数 y=A*(x/L)^2 "
    "\n I=4  : 3次関数 y=A*(x/L)^3 "
    "\n I=11 : 楕円 r=AB/sqrt((Acosβ)^2+(Bsinβ)^2) "
    "\n I=12 : アルキメデス螺旋 r=A*(β/2π) "
    "\n I=13 : カーディオイド r=A*(B-cosβ) "
    "\n I=14 : 正葉線 r=A*sin(nβ) "
    "\n I=15 : 円弧   r=R "
    "\n I=16 : 波打ち円  r=R+A*cos(nβ) "
    "\n Input I= ";
inline const std::string notNumber = "\n 入力が数値でない．入力し直し";
// The wide space after 選択 is part of the compared text.
inline const std::string prompt1 = "\n I=1  : 余弦関数 y=A*(1-cos(2πx/L)) を選択　A,L,波数nを設定 A L n=";
inline const std::string prompt3 = "\n I=3  : 2次関数 y=A*(x/L)^2 を選択　A L=";
