#!/usr/bin/perl
# Replays what a program wrote to a terminal (a typescript of `script`) as the terminal shows
# it: carriage returns, line ends, erasing to the end of the line, moving the cursor forward,
# and the cursor-visibility modes a Windows console host under Wine writes. Prints each line of
# the screen as "P<TAB>text", P being 1 when a progress line ("VERB N files, ...", VERB the
# argument) was shown on that line at some moment, 0 otherwise. Any other escape sequence
# fails the replay, so nothing is shown wrongly unnoticed.
use strict;
use warnings;

my $verb = shift or die "usage: terminal_screen.pl VERB < typescript\n";
my $progress = qr/^\Q$verb\E \d+ files?, /;
my $data = do { local $/; <STDIN> };
my @lines = ('');
my @shown = (0);
my ($row, $col) = (0, 0);
while ($data =~ /\G(?:\e\[([0-9;?]*)([A-Za-z])|(\r)|(\n)|([^\e\r\n]))/gcs) {
  if (defined $2) {
    my ($arguments, $command) = ($1, $2);
    if ($command eq 'K') {
      substr($lines[$row], $col) = '' if length $lines[$row] > $col;
    } elsif ($command eq 'C') {
      $col += $arguments eq '' ? 1 : $arguments;
    } elsif ($arguments =~ /^\?25$/ && ($command eq 'h' || $command eq 'l')) {
    } else {
      die "unexpected escape sequence ESC[$arguments$command\n";
    }
  } elsif (defined $3) {
    $col = 0;
  } elsif (defined $4) {
    ($row, $col) = ($row + 1, 0);
    $lines[$row] //= '';
    $shown[$row] //= 0;
  } else {
    my $line = \$lines[$row];
    $$line .= ' ' x ($col - length $$line) if length $$line < $col;
    substr($$line, $col, 1) = $5;
    ++$col;
    $shown[$row] = 1 if $col == length $$line && $$line =~ $progress;
  }
}
die "unreadable output at byte " . pos($data) . "\n" if defined pos($data) && pos($data) < length $data;
s/ +$// for @lines;
print "$shown[$_]\t$lines[$_]\n" for 0 .. $#lines;
